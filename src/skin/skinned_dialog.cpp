/*
 * Arithmetic behind the skinned dialog: cutting a background skin into blits for a window of any
 * size, finding the window pixels the shaped corners remove, sorting client points into caption
 * and resize codes, and placing the maximised window, title buttons, icon and text. Every function
 * takes plain sizes and FrameMetrics and returns values, sharing no state, so they may be called
 * in any order. A titleHeight of -1 makes the whole window title band: the nine-grid then uses the
 * border as its top row's height.
 */
#include "skin/skinned_dialog.h"

#include "base/win32_numbers.h"

#include <algorithm>
#include <cstdlib>

namespace verev::skin {

namespace {

int TitleBandHeight(const FrameMetrics& frame) {
  // With {3, -1} the top row is 3 pixels high.
  return frame.titleHeight == -1 ? frame.border : frame.titleHeight;
}

SkinPiece Copy(int dx, int dy, int w, int h, int sx, int sy) {
  // Same width and height on both sides, so the blit never scales.
  return {{dx, dy, w, h}, {sx, sy, w, h}, false};
}

SkinPiece Stretch(Box dst, Box src) { return {dst, src, true}; }

// A window smaller than its borders would give negative sizes, which StretchBlt
// treats as mirroring; such pieces have nothing to show and are left out.
bool HasArea(const SkinPiece& p) {
  return p.dst.w > 0 && p.dst.h > 0 && p.src.w > 0 && p.src.h > 0;
}

}  // namespace

std::vector<SkinPiece> SkinPieces(int winW, int winH, int skinW, int skinH,
                                  const FrameMetrics& frame, bool stretch) {
  const int b = frame.border;
  const int th = TitleBandHeight(frame);
  const int W = winW, H = winH, bw = skinW, bh = skinH;
  const SkinPiece topLeft = Copy(0, 0, b, th, 0, 0);
  // Edges keep the skin's thickness and stretch lengthwise: a 200 x 120 window from a 30 x 51
  // skin, border 4, title 30, stretches the top edge from 22 to 192 pixels.
  const SkinPiece topEdge = Stretch({b, 0, W - 2 * b, th}, {b, 0, bw - 2 * b, th});
  const SkinPiece topRight = Copy(W - b, 0, b, th, bw - b, 0);
  // Same example: H - th - b = 86 window rows from bh - th - b = 17 skin rows.
  const SkinPiece leftEdge = Stretch({0, th, b, H - th - b}, {0, th, b, bh - th - b});
  const SkinPiece rightEdge =
      Stretch({W - b, th, b, H - th - b}, {bw - b, th, b, bh - th - b});
  const SkinPiece centre =
      Stretch({b, th, W - 2 * b, H - th - b}, {b, th, bw - 2 * b, bh - th - b});
  const SkinPiece bottomLeft = Copy(0, H - b, b, b, 0, bh - b);
  const SkinPiece bottomEdge = Stretch({b, H - b, W - 2 * b, b}, {b, bh - b, bw - 2 * b, b});
  const SkinPiece bottomRight = Copy(W - b, H - b, b, b, bw - b, bh - b);

  std::vector<SkinPiece> pieces;
  if (stretch) {
    pieces = {topLeft, topEdge, topRight, leftEdge, rightEdge,
              centre, bottomLeft, bottomEdge, bottomRight};
  } else {
    // Dialogs in this mode are sized to their image; the re-attached edges keep the
    // frame closed should the window still differ from it.
    pieces = {Copy(0, 0, W, H, 0, 0), topRight, rightEdge, bottomLeft, bottomEdge, bottomRight};
  }
  // Filtering after building keeps the survivors in painting order; a zero border leaves only the
  // whole-window copy.
  std::erase_if(pieces, [](const SkinPiece& p) { return !HasArea(p); });
  return pieces;
}

std::vector<Point> CornerPixelsToRemove(int winW, int winH, int skinW, int skinH,
                                        const IsKeyPixel& isKey) {
  constexpr int kCorner = 9;
  std::vector<Point> out;
  // Capping columns at skinW keeps every read inside a narrow skin.
  const int cols = std::min(kCorner, skinW);
  auto scanRow = [&](int skinY, int winY) {
    for (int x = 0; x < cols; ++x) {
      if (isKey(x, skinY)) out.push_back({x, winY});
      // The right corner is laid against the window's right edge: skin column skinW - 1 - x maps
      // to window column winW - 1 - x.
      if (isKey(skinW - 1 - x, skinY)) out.push_back({winW - 1 - x, winY});
    }
  };
  for (int y = 0; y < kCorner && y < skinH; ++y) scanRow(y, y);
  // Skin row y lands on window row winH - skinH + y, so with skin 51 and window 120, row 50 goes
  // to 119. A skin under 18 rows re-reads rows, so out may hold duplicates.
  for (int y = std::max(0, skinH - kCorner); y < skinH; ++y) scanRow(y, winH - skinH + y);
  return out;
}

namespace {

bool InTitleBand(int y, int titleHeight) {
  return titleHeight == -1 || (y >= 0 && y < titleHeight);
}

int ResizableHit(int x, int y, const HitState& s, const FrameMetrics& f) {
  const int b = f.border;
  const bool top = y >= 0 && y < b;
  const bool bottom = y >= s.clientH - b && y < s.clientH;
  // The left column is checked first, so its top and bottom parts become corners rather than top
  // or bottom.
  if (x >= 0 && x < b) return top ? kHitTopLeft : bottom ? kHitBottomLeft : kHitLeft;
  if (x >= s.clientW - b && x < s.clientW)
    return top ? kHitTopRight : bottom ? kHitBottomRight : kHitRight;
  // The top resize band is 3 pixels high whatever the border, so a thick border
  // still leaves most of the title band for dragging.
  if (y >= 0 && y < 3) return kHitTop;
  // Checked before the bottom band, so a whole-window title band drags even at the bottom edge;
  // with title 30, rows 3 to 29 drag.
  if (f.titleHeight == -1 || (y >= 3 && y < f.titleHeight)) return kHitCaption;
  if (bottom) return kHitBottom;
  return kHitDefault;
}

}  // namespace

int HitTestFrame(int x, int y, const HitState& state, const FrameMetrics& frame) {
  // A maximised window never drags or resizes itself.
  if (state.maximized) return kHitDefault;
  // Not resizable: only the title band counts; titleHeight 0 gives no caption anywhere.
  if (!state.resizable) return InTitleBand(y, frame.titleHeight) ? kHitCaption : kHitDefault;
  return ResizableHit(x, y, state, frame);
}

std::optional<unsigned> SizingCommandForHit(int hitCode) {
  switch (hitCode) {
    // kScSize plus the sizing edge, 1 for left through 8 for bottom right.
    case kHitLeft: return win32::kScSize + 1;
    case kHitRight: return win32::kScSize + 2;
    case kHitTop: return win32::kScSize + 3;
    case kHitTopLeft: return win32::kScSize + 4;
    case kHitTopRight: return win32::kScSize + 5;
    case kHitBottom: return win32::kScSize + 6;
    case kHitBottomLeft: return win32::kScSize + 7;
    case kHitBottomRight: return win32::kScSize + 8;
    default: return std::nullopt;
  }
}

Rect MaximizedRect(const Rect& workArea, int maxW, int maxH) {
  Rect r = workArea;
  if (r.Width() > maxW) {
    // Half the excess on each side, rounded down: width 1920, max 1440 gives 240 each side. An odd
    // excess leaves the result one pixel wider than max.
    const int d = (r.Width() - maxW) / 2;
    r.left += d;
    r.right -= d;
  }
  if (r.Height() > maxH) {
    const int d = (r.Height() - maxH) / 2;
    r.top += d;
    r.bottom -= d;
  }
  return r;
}

Rect InitialRestoreRect(const Rect& workArea) {
  const int w8 = workArea.Width() / 8;
  const int h8 = workArea.Height() / 8;
  // Left and top are W/8 and H/8 themselves: work area {200, 30, 1480, 1030} gives {160, 125,
  // 1320, 905}.
  return {w8, h8, workArea.right - w8, workArea.bottom - h8};
}

TitleButtonRects PlaceTitleButtons(int layoutRight, const TitleButtonSizes& sizes,
                                   const TitleButtonSpacing& spacing) {
  TitleButtonRects out;
  int x = layoutRight - spacing.right;
  const int y = spacing.top;
  auto at = [y](int right, ButtonSize s) { return Rect{right - s.w, y, right, y + s.h}; };
  const int closeW = sizes.close ? sizes.close->w : 0;
  if (sizes.close) out.close = at(x, *sizes.close);
  if (sizes.maximize) {
    x = x - closeW - spacing.gap;
    out.maximize = at(x, *sizes.maximize);
  }
  if (sizes.minimize) {
    // Without a maximise button x is still close's right edge, so minimise steps past close's
    // width: right 395, close 33, gap 2 gives 360.
    x = x - (sizes.maximize ? sizes.maximize->w : closeW) - spacing.gap;
    out.minimize = at(x, *sizes.minimize);
  }
  return out;
}

TitleButtonLefts RelayTitleButtons(int clientW, int btnRight, const TitleButtonSizes& sizes) {
  TitleButtonLefts out;
  // Left edges step left by each button's own width with no gap: width 1000, close 33 gives 967,
  // then 940 for a 27-wide maximise.
  int x = clientW - btnRight;
  auto next = [&x](const std::optional<ButtonSize>& s) -> std::optional<int> {
    if (!s) return std::nullopt;
    x -= s->w;
    return x;
  };
  out.close = next(sizes.close);
  out.maximize = next(sizes.maximize);
  out.minimize = next(sizes.minimize);
  return out;
}

Point TitleIconPos(const FrameMetrics& frame) {
  // Title 30 gives (30 - 15) / 2 = 7; a whole-window band puts the icon at row 6.
  return {frame.border, frame.titleHeight == -1 ? 6 : (frame.titleHeight - 15) / 2};
}

Point TitleTextPos(const FrameMetrics& frame, bool hasIcon, int fontHeight) {
  // Font heights may be negative, hence abs: title 30, font -11 gives half 10 and y 8. Title -1
  // gives a negative half and y 4. Text starts 5 past the border, 16 more with an icon.
  const int half = (frame.titleHeight + 1 - std::abs(fontHeight)) / 2;
  const int y = half < 0 ? 4 : half - 2;
  return {frame.border + 5 + (hasIcon ? 16 : 0), y};
}

}  // namespace verev::skin
