// The arithmetic of the skinned dialog base: how the background skin is cut and
// laid over the window, which window pixels the shaped corners remove, what the
// mouse is over, and where the title buttons, title text and maximised window go.
// The Win32 side only applies these results.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "skin/skin_geometry.h"

namespace verev::skin {

// Frame settings every skinned dialog chooses in its OnInitDialog.
struct FrameMetrics {
  int border = 3;        // nine-grid corner size and width of the resize zones
  int titleHeight = -1;  // -1: the whole window is title band
};

// One blit of the background: Copy is an unscaled BitBlt of dst's size,
// Stretch a StretchBlt from src's size to dst's.
struct SkinPiece {
  Box dst;
  Box src;
  bool stretch = false;
  friend bool operator==(const SkinPiece&, const SkinPiece&) = default;
};

// Pieces that paint a window of winW x winH from a skin of skinW x skinH.
// Stretched: the full nine-grid. One to one: the skin copied unscaled over the whole
// window, then its right and bottom edges re-attached to the window's edges.
std::vector<SkinPiece> SkinPieces(int winW, int winH, int skinW, int skinH,
                                  const FrameMetrics& frame, bool stretch);

// Window pixels to cut from a winW x winH window because the skin has the key colour
// there. Only the outer 9 x 9 square of each corner of the skin is examined.
using IsKeyPixel = std::function<bool(int x, int y)>;
std::vector<Point> CornerPixelsToRemove(int winW, int winH, int skinW, int skinH,
                                        const IsKeyPixel& isKey);

// Hit-test codes, numerically those of WM_NCHITTEST.
enum HitCode : int {
  kHitDefault = -1,  // let the platform decide
  kHitCaption = 2,
  kHitLeft = 10,
  kHitRight = 11,
  kHitTop = 12,
  kHitTopLeft = 13,
  kHitTopRight = 14,
  kHitBottom = 15,
  kHitBottomLeft = 16,
  kHitBottomRight = 17,
};

struct HitState {
  int clientW = 0;
  int clientH = 0;
  bool resizable = false;
  bool maximized = false;
};

// What the client point (x, y) is: a title band that drags, a resize border or neither.
int HitTestFrame(int x, int y, const HitState& state, const FrameMetrics& frame);

// The system sizing command (SC_SIZE + direction) for a border hit code, if any.
std::optional<unsigned> SizingCommandForHit(int hitCode);

// Where a skinned maximise puts the window: the work area, shrunk symmetrically to
// at most maxW x maxH.
Rect MaximizedRect(const Rect& workArea, int maxW, int maxH);

// Where a window that was never moved returns to: the work area's size inset by one
// eighth on each side, measured from the screen origin rather than the work area's.
Rect InitialRestoreRect(const Rect& workArea);

// The title buttons. Each has the size of one state of its strip; a button
// without a strip is absent.
struct ButtonSize {
  int w = 0;
  int h = 0;
};
struct TitleButtonSizes {
  std::optional<ButtonSize> close;
  std::optional<ButtonSize> maximize;
  std::optional<ButtonSize> minimize;
};
struct TitleButtonSpacing {
  int right = 5;  // from the window's right edge to the rightmost button
  int top = 1;
  int gap = 0;
};
struct TitleButtonRects {
  std::optional<Rect> close;
  std::optional<Rect> maximize;
  std::optional<Rect> minimize;
};

// As SetSkin places them: right edges walking left from layoutRight - spacing.right;
// a missing close button counts as width 0, a missing maximise button lets the
// minimise button stand where it would have been.
TitleButtonRects PlaceTitleButtons(int layoutRight, const TitleButtonSizes& sizes,
                                   const TitleButtonSpacing& spacing);

// Left edges after a resize to clientW: close, maximise, minimise walking left from
// clientW - btnRight, each keeping its own width; unset for an absent button.
struct TitleButtonLefts {
  std::optional<int> close;
  std::optional<int> maximize;
  std::optional<int> minimize;
};
TitleButtonLefts RelayTitleButtons(int clientW, int btnRight, const TitleButtonSizes& sizes);

// Where the small icon and the title text are painted.
Point TitleIconPos(const FrameMetrics& frame);
Point TitleTextPos(const FrameMetrics& frame, bool hasIcon, int fontHeight);

}  // namespace verev::skin
