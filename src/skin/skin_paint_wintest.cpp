#include "skin/skin_paint_win.h"

#include <gtest/gtest.h>

#include <optional>

#include "fw/handles_win.h"

namespace verev::skin {
namespace {

TEST(MemoryCanvas, AnAreaIsDrawnInTheDrawingsCoordinatesAndCopiedToItsPlace) {
  MemoryCanvas target(nullptr, 100, 60);
  ASSERT_TRUE(target);
  RECT all{0, 0, 100, 60};
  ::FillRect(target.dc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

  const RECT area{40, 20, 70, 50};
  MemoryCanvas part(target.dc(), area);
  ASSERT_TRUE(part);
  EXPECT_EQ(part.width(), 30);
  EXPECT_EQ(part.height(), 30);
  ::FillRect(part.dc(), &area, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
  // Drawn where the drawing has it, whatever lies outside the area is clipped.
  ::SetPixel(part.dc(), 45, 25, RGB(255, 0, 0));
  ::SetPixel(part.dc(), 10, 10, RGB(0, 255, 0));
  part.CopyTo(target.dc());

  EXPECT_EQ(::GetPixel(target.dc(), 45, 25), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(target.dc(), 40, 20), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(target.dc(), 69, 49), RGB(255, 255, 255));
  EXPECT_EQ(::GetPixel(target.dc(), 39, 20), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(target.dc(), 70, 49), RGB(0, 0, 0));
  EXPECT_EQ(::GetPixel(target.dc(), 10, 10), RGB(0, 0, 0));
}

TEST(DrawableArea, IsTheClipBoxWithinTheBounds) {
  // A child's canvas as PaintParentBackground hands it to the parent: 30 x 20
  // pixels whose origin is the child's place in the parent.
  MemoryCanvas canvas(nullptr, 30, 20);
  ASSERT_TRUE(canvas);
  ::SetWindowOrgEx(canvas.dc(), 200, 10, nullptr);
  struct Case {
    RECT bounds;
    std::optional<RECT> area;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, RECT{200, 10, 230, 30}},  // the whole window: the canvas's part
      {{0, 0, 215, 1080}, RECT{200, 10, 215, 30}},   // a window ending inside the canvas
      {{0, 0, 200, 1080}, std::nullopt},              // a window left of it
      {{220, 25, 225, 26}, RECT{220, 25, 225, 26}},   // something small inside
  };
  for (const Case& c : cases) {
    const std::optional<RECT> got = DrawableArea(canvas.dc(), c.bounds);
    ASSERT_EQ(got.has_value(), c.area.has_value()) << c.bounds.right;
    if (!got) continue;
    EXPECT_EQ(got->left, c.area->left);
    EXPECT_EQ(got->top, c.area->top);
    EXPECT_EQ(got->right, c.area->right);
    EXPECT_EQ(got->bottom, c.area->bottom);
  }
}

TEST(MemoryCanvas, ClippedLikeAWindowItSkipsWhatAChildCovers) {
  // A window that clips its children, with one child over its middle, as the
  // hall with its tab frame.
  HWND window = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 30, 40, 200, 150,
                                  nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 20, 30, 160, 100, window, nullptr,
                                 nullptr, nullptr);
  ASSERT_TRUE(child);
  {
    fw::WindowDC target(window);
    MemoryCanvas canvas(target.get(), RECT{10, 10, 190, 140});
    ASSERT_TRUE(canvas);
    canvas.ClipLike(target.get(), window);
    struct Case {
      RECT rect;  // the window's client coordinates
      bool visible;
    };
    const Case cases[] = {
        {{50, 50, 60, 60}, false},   // under the child
        {{12, 12, 18, 18}, true},    // beside it
        {{175, 100, 185, 110}, true},  // overlapping its right edge
        {{0, 0, 5, 5}, false},       // outside the canvas
    };
    for (const Case& c : cases) EXPECT_EQ(::RectVisible(canvas.dc(), &c.rect) != FALSE, c.visible) << c.rect.left;
  }
  ::DestroyWindow(window);
}

}  // namespace
}  // namespace verev::skin
