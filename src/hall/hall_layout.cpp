/*
 * Computes the title-control boxes, the minimum window size for a tab count, and what a change of
 * width asks of the title area. TitleSizer keeps the last client width between calls, so its
 * answers depend on the order of its OnSize calls.
 */
#include "hall/hall_layout.h"

#include <algorithm>

#include "hall/tab_strip.h"

namespace verev::hall {

namespace {
constexpr int kRepairSquare = 4;
// Width beside the tabs: the title text on the left, the title controls and
// the window buttons on the right.
constexpr int kMinimumWidthBesideTabs = 483;
}  // namespace

TitleControls LayoutTitleControls(int cx) {
  // Boxes are x, y, width and height, placed right to left from the right edge. The hide button is
  // at cx - 114, sound sits 27 to its left, and menu sits 44 left of sound. The add-account label
  // ends 8 pixels before the menu.
  return {
      {cx - 114, 0, 27, 27},
      {cx - 141, 0, 27, 27},
      {cx - 185, 0, 44, 28},
      {cx - 285, 7, 92, 16},
  };
}

int MinimumWidth(size_t tabs) {
  return kTabWidth * static_cast<int>(tabs) + kMinimumWidthBesideTabs;
}

std::optional<Size> RaiseToMinimum(size_t tabs, Size proposed) {
  // With no tabs, any size stands, which lets the hall keep its 1×1 start.
  if (tabs == 0) return std::nullopt;
  const int minWidth = MinimumWidth(tabs);
  if (proposed.cx >= minWidth && proposed.cy >= kMinimumHeight) return std::nullopt;
  return Size{std::max(proposed.cx, minWidth), std::max(proposed.cy, kMinimumHeight)};
}

TitleResize TitleSizer::OnSize(int cx, bool controlsExist, bool olderSystem,
                               const skin::Rect& windowRect) {
  TitleResize out;
  // The width is stored even when no controls exist yet, so a later call with the same width moves
  // nothing.
  out.moveControls = cx != previousWidth_ && controlsExist;
  // Only narrowing triggers a repair, of the 4×4 square at the window's top-right corner in screen
  // coordinates.
  if (olderSystem && cx < previousWidth_)
    out.desktopRepair = skin::Rect{windowRect.right - kRepairSquare, windowRect.top, windowRect.right,
                                   windowRect.top + kRepairSquare};
  previousWidth_ = cx;
  return out;
}

}  // namespace verev::hall
