// The hall's tab strip: where tabs, close boxes and captions sit in the title
// band, what a point is over, and how hovering, pressing and releasing change
// what is drawn. The Win32 side turns mouse messages into these calls and
// applies the effects (repaint rectangles, tooltip switch, tab to show or close).
//
// Hit tests are deliberately one pixel narrower than the drawn tabs: the strip
// starts after x = 120 and ends before 120 + 189 n, and rows 3 to 24 count, so
// the pixels at the very edges still drag the window.
#pragma once

#include <optional>
#include <vector>

#include "skin/skin_geometry.h"

namespace verev::hall {

using Rect = skin::Rect;
using Point = skin::Point;

inline constexpr int kStripLeft = 120;
inline constexpr int kStripTop = 3;
inline constexpr int kStripLastRow = 24;
inline constexpr int kTabWidth = 189;
inline constexpr int kTabHeight = 22;
inline constexpr int kCloseBoxInset = 176;  // from a tab's left edge
inline constexpr int kCloseBoxSize = 13;
inline constexpr int kCaptionInset = 16;
inline constexpr int kCaptionTop = 8;
inline constexpr int kCaptionBottom = 22;

// Cells of the tab image strip and of the close box image strip.
enum TabCell : int { kTabNormal = 0, kTabHovered = 1, kTabSelected = 2 };
enum HoverPart : int { kPartNone = -1, kPartBody = 0, kPartCloseHot = 1, kPartClosePressed = 2 };

// Where tab i is drawn; also the rectangle repainted for it.
Rect TabRect(int i);
Rect CloseBoxRect(int i);
// Caption text is clipped here, so a long record stops where the close box begins.
Rect CaptionRect(int i);
// The first `count` tabs together.
Rect StripRect(int count);

struct StripHit {
  int tab = 0;
  bool closeBox = false;
  friend bool operator==(const StripHit&, const StripHit&) = default;
};

// What the client point p is over, with `count` tabs; nothing outside the strip.
std::optional<StripHit> HitTestStrip(Point p, int count);

enum class TipChange { kNone, kShow, kHide };  // kShow: switch on with tipTab's record

struct StripEffects {
  bool inStrip = false;  // the strip took the message
  std::vector<Rect> repaint;
  TipChange tip = TipChange::kNone;
  int tipTab = -1;
  std::optional<int> select;  // the tab that becomes the selected one
  std::optional<int> show;    // the tab whose frame to bring to the front
  std::optional<int> close;   // the tab to close (after asking the player)
};

// Hover and tooltip state of the strip, and its reactions to the mouse.
class TabStrip {
 public:
  // The mouse is at p (hit test). leftDown: the left button is held.
  StripEffects MouseMove(Point p, int count, bool leftDown);
  // Left button down. hallPageVisible: the hall page covers the tabs.
  StripEffects Press(Point p, int count, int selected, bool hallPageVisible);
  // Left button up: the close box acts on release alone, wherever the press was.
  StripEffects Release(Point p, int count) const;
  // Middle button up: closes the tab under the point.
  StripEffects MiddleRelease(Point p, int count) const;
  // Double clicks on the strip are swallowed so that they do not maximise.
  StripEffects DoubleClick(Point p, int count) const;
  // The mouse left the window.
  StripEffects Leave();
  void ClearHover();

  // The image cells to draw for tab i.
  int TabCellOf(int i, int selected) const;
  std::optional<int> CloseCellOf(int i) const;  // none: no close box on this tab

  int hoverTab() const { return hoverTab_; }
  int hoverPart() const { return hoverPart_; }
  bool tipActive() const { return tipActive_; }

 private:
  int hoverTab_ = -1;
  int hoverPart_ = kPartNone;
  bool tipActive_ = false;
};

}  // namespace verev::hall
