/*
 * Pure arithmetic behind the login windows: where the page window sits over the background, which
 * page presses start a window drag and which message they become, how a point is packed into an
 * lParam, how a pixel is premultiplied, and how the page box fits inside a QqPageBox frame. None
 * of it touches a window, so the values can be checked alone.
 */
#include "login/login_window.h"

namespace verev::login {
namespace {

constexpr int kStripLeft = 695;
constexpr int kStripRight = 715;
constexpr int kStripTop = 238;
constexpr int kStripBottom = 539;

constexpr int32_t kOnMouseDown = -605;
constexpr int32_t kOnMouseMove = -606;
constexpr int32_t kOnMouseUp = -607;

}  // namespace

Point PageOrigin(Point background) {
  return {background.x + kPageOffset.x, background.y + kPageOffset.y};
}

bool InDragExclusionStrip(Point p) {
  // The strip is 695..715 by 238..539 in background coordinates, which is the last 21 columns of
  // the page area: the page starts at x 106 and is 609 wide, so it ends at 715.
  return p.x >= kStripLeft && p.x <= kStripRight && p.y >= kStripTop && p.y <= kStripBottom;
}

bool IsDragElementTag(u16view tagName) {
  return EqualsNoCase(tagName, u"body") || EqualsNoCase(tagName, u"td") || EqualsNoCase(tagName, u"div");
}

unsigned NonClientMessageFor(int32_t dispid) {
  switch (dispid) {
    case kOnMouseDown: return 0xA1;
    case kOnMouseUp: return 0xA2;
    case kOnMouseMove: return 0xA0;
    default: return 0;
  }
}

std::intptr_t PackPoint(Point p) {
  // Each coordinate keeps its low 16 bits, as MAKELPARAM does; negative
  // coordinates (a point left of or above the window) survive as signed words.
  const auto lo = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.x));
  const auto hi = static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y));
  // Worked example: (-2, -3) gives lo 0xFFFE and hi 0xFFFD, so 0xFFFDFFFE. The int32 cast makes
  // that negative and it is sign-extended into intptr_t, as an lParam would be.
  return static_cast<std::intptr_t>(static_cast<std::int32_t>(lo | (hi << 16)));
}

std::uint32_t Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  // Adding 127 before the division rounds to nearest. For example, 128 * 128 = 16384, plus 127 is
  // 16511, and 16511 / 255 is 64.
  auto scale = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  const std::uint32_t r = scale((argb >> 16) & 0xFF);
  const std::uint32_t g = scale((argb >> 8) & 0xFF);
  const std::uint32_t b = scale(argb & 0xFF);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

Box QqPageBox(Box frame) {
  // Worked example: frame {100, 50, 740, 480} gives {104, 80, 732, 446}. A frame smaller than a
  // border and title band gives a negative width or height.
  return {frame.x + kQqBorder, frame.y + kQqTitleHeight, frame.w - 2 * kQqBorder,
          frame.h - kQqTitleHeight - kQqBorder};
}

}  // namespace verev::login
