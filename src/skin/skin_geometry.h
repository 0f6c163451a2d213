// Plain rectangles for the skin arithmetic, so the layout code needs no <windows.h>.
// Field order and meaning match RECT, which lets the Win32 side convert member-wise.
#pragma once

namespace verev::skin {

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A rectangle given by origin and size, the form BitBlt and StretchBlt take.
struct Box {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const Box&, const Box&) = default;
};

// RGB(255, 0, 255): the colour that means "no pixel" in every skin bitmap.
inline constexpr unsigned kKeyColour = 0x00FF00FFu;

}  // namespace verev::skin
