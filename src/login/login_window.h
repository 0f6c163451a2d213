// Geometry and mouse rules of the login windows, as plain numbers so that they
// are tested without a window.
//
// The login window is two top-level windows: the shaped background picture and,
// laid over its dark inner panel, the page window with the login page. The page
// window is a separate popup (it must be, to carry its own colour key), so it
// has to be moved by hand whenever the background moves, and a drag that starts
// on the page has to be handed to the background as a non-client message.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "skin/skin_geometry.h"

namespace verev::login {

using skin::Box;
using skin::Point;

// The page window relative to the background's top-left corner, and its size.
inline constexpr Point kPageOffset{106, 238};
inline constexpr int kPageWidth = 609;
inline constexpr int kPageHeight = 301;
// Page pixels of exactly this colour (0x00BBGGRR) let the background show through.
inline constexpr unsigned kPageColourKey = 0x00FEFEFEu;

// Where the page window goes when the background's top-left corner is at `background`.
Point PageOrigin(Point background);

// The strip at the right of the page area (background client coordinates,
// inclusive) where the page's vertical scroll bar lies: a press there must
// reach the scroll bar instead of dragging the window.
bool InDragExclusionStrip(Point backgroundClient);

// Page elements that drag the window: the page's empty areas, not its fields,
// links or buttons. Tag names compare without regard to case.
bool IsDragElementTag(u16view tagName);

// The non-client message (WM_NCLBUTTONDOWN 0xA1, WM_NCLBUTTONUP 0xA2,
// WM_NCMOUSEMOVE 0xA0) a page mouse event (its DISPID) becomes; 0 for others.
unsigned NonClientMessageFor(int32_t dispid);

// lParam of a mouse message: x in the low word, y in the high word.
std::intptr_t PackPoint(Point p);

// A straight-alpha 0xAARRGGBB pixel as UpdateLayeredWindow wants it: colour
// channels scaled by alpha (rounded), alpha kept.
std::uint32_t Premultiply(std::uint32_t argb);

// The QQ login frame and the page laid inside it below its title band.
inline constexpr int kQqFrameWidth = 740;
inline constexpr int kQqFrameHeight = 480;
inline constexpr int kQqTitleHeight = 30;
inline constexpr int kQqBorder = 4;
// The page window for a frame at `frame` (screen coordinates).
Box QqPageBox(Box frame);

}  // namespace verev::login
