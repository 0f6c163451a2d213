// Where things go in the hall window for a given size (the tab area is shared
// with the game frames: protocol/tab_area.h): the title controls that keep their distance from the right
// edge, and the smallest size that still fits the tab strip and its controls.
#pragma once

#include <cstddef>
#include <optional>

#include "skin/skin_geometry.h"

namespace verev::hall {

struct TitleControls {
  skin::Box hide;        // 1001
  skin::Box sound;       // 1002
  skin::Box menu;        // 1003
  skin::Box addAccount;  // 1005
};
TitleControls LayoutTitleControls(int clientWidth);

inline constexpr int kMinimumHeight = 260;
int MinimumWidth(size_t tabs);

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// A proposed window size raised to the minimum while tabs exist; nothing when
// the proposal stands as it is (no tabs, or large enough already).
std::optional<Size> RaiseToMinimum(size_t tabs, Size proposed);

// What a change of client width asks of the title area.
struct TitleResize {
  bool moveControls = false;  // the width changed: re-place the title controls
  // Older systems leave a trail at the top-right corner when the window narrows;
  // this screen square is repainted on the desktop.
  std::optional<skin::Rect> desktopRepair;
};

class TitleSizer {
 public:
  // windowRect: the hall's window rectangle in screen coordinates.
  TitleResize OnSize(int clientWidth, bool controlsExist, bool olderSystem,
                     const skin::Rect& windowRect);

 private:
  int previousWidth_ = 0;
};

}  // namespace verev::hall
