/*
 * Pure geometry for the image progress bar: where the bar sits inside the track, and how many
 * pixels to copy from the bar picture's start and end.
 */
#include "skin/image_progress_bar.h"

#include <algorithm>

namespace verev::skin {

Rect ProgressBarRect(int trackW, int trackH, int barW, int barH) {
  // Halves truncate, so odd leftover space puts the extra pixel below and to the right.
  const int dx = (trackW - barW) / 2;
  const int dy = (trackH - barH) / 2;
  return {dx, dy, dx + barW, dy + barH};
}

ProgressFill ProgressFillParts(int barW, int lower, int upper, int pos) {
  ProgressFill f;
  if (upper <= lower || barW <= 0) return f;
  const int clamped = std::clamp(pos, lower, upper);
  const double share = static_cast<double>(barW) / (static_cast<double>(upper) - lower);
  // Example: barW 390 over 0..100 at 50 gives fill 195, half 97 from the start, and rest 98 taken
  // from x 292.
  f.fill = std::clamp(static_cast<int>(share * (static_cast<double>(clamped) - lower)), 0, barW);
  f.half = f.fill / 2;
  f.rest = f.fill - f.half;
  f.restSrcX = barW - f.rest;
  return f;
}

}  // namespace verev::skin
