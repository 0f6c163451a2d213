// How the image progress bar fills: the bar picture is centred in the track, and
// a partial fill is drawn from the bar's start and its end so that both rounded
// end caps show at any length.
#pragma once

#include "skin/skin_geometry.h"

namespace verev::skin {

Rect ProgressBarRect(int trackW, int trackH, int barW, int barH);

struct ProgressFill {
  int fill = 0;      // total width drawn
  int half = 0;      // width taken from the start of the bar picture
  int rest = 0;      // width taken from its end, drawn right after the first part
  int restSrcX = 0;  // where in the bar picture that end part starts
};

// The fill for position pos of the range lower..upper. An empty or inverted range and
// positions outside the range give no fill or a full one rather than garbage.
ProgressFill ProgressFillParts(int barW, int lower, int upper, int pos);

}  // namespace verev::skin
