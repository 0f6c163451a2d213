/*
 * Tests the image button inside a shown showcase dialog. SetUp sizes the dialog to 500x200, loads
 * the close-button strip, and creates the button with its right edge at 400 and its top at 60;
 * TearDown destroys the button before the dialog. Screen checks repaint synchronously, then
 * compare one on-screen pixel with the same point in the strip's state column, with states 33
 * pixels wide. Distinguishing picks a point where the two states differ and neither pixel is
 * magenta, so a pass cannot come from identical or keyed-out pixels.
 */
#include "skin/image_button_win.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

#include "fw/message_loop_win.h"
#include "fw/fw_testing_win.h"
#include "res/resource.h"
#include "skin/skin_fixtures_testing_win.h"
#include "skin/skin_image_win.h"
#include "skin/skin_showcase_testing_win.h"

namespace verev::skin {
namespace {

using testing::PixelAt;

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr UINT kTestButton = 4242;

// GetDC gives the client-area DC, so coordinates are client-relative and the value read is what
// was actually painted.
COLORREF ScreenPixel(HWND h, int x, int y) {
  HDC dc = ::GetDC(h);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(h, dc);
  return c;
}

// RDW_UPDATENOW paints before returning; pumping then handles anything that was posted.
void Repaint(HWND h) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  fw::testing::PumpPending();
}

// The counter is the int addressed by the subclass reference data. Every message, counted or not,
// goes on to DefSubclassProc.
LRESULT CALLBACK CountClicks(HWND h, UINT m, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR ref) {
  if (m == WM_COMMAND && LOWORD(w) == kTestButton && HIWORD(w) == BN_CLICKED) ++*reinterpret_cast<int*>(ref);
  return ::DefSubclassProc(h, m, w, l);
}

class ImageButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg_ = std::make_unique<ShowcaseDialog>();
    ASSERT_TRUE(dlg_->Create(nullptr));
    ::SetWindowPos(dlg_->hwnd(), nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER);
    ::ShowWindow(dlg_->hwnd(), SW_SHOW);
    strip_ = LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE);
    ASSERT_TRUE(strip_);
    ASSERT_TRUE(button_.CreateImageButton(400, 60, kTestButton, dlg_->hwnd(), strip_.get()));
    Repaint(dlg_->hwnd());
  }
  void TearDown() override {
    button_.DestroyButton();
    dlg_.reset();
    fw::testing::PumpPending();
  }
  // A point where states a and b differ in the strip, both opaque.
  POINT Distinguishing(int a, int b) {
    // State n occupies x from n * 33 in a 33x28 strip; {-1, -1} means no usable point, which
    // callers assert against.
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 33; ++x) {
        const COLORREF pa = PixelAt(strip_.get(), a * 33 + x, y);
        const COLORREF pb = PixelAt(strip_.get(), b * 33 + x, y);
        if (pa != pb && pa != kMagenta && pb != kMagenta) return {x, y};
      }
    return {-1, -1};
  }
  void ExpectShows(int state, POINT p) {
    Repaint(button_.hwnd());
    // Valid only because the button is exactly one state in size, so pixels map one to one without
    // stretching.
    EXPECT_EQ(ScreenPixel(button_.hwnd(), p.x, p.y), PixelAt(strip_.get(), state * 33 + p.x, p.y))
        << "state " << state << " at " << p.x << "," << p.y;
  }
  std::unique_ptr<ShowcaseDialog> dlg_;
  fw::UniqueBitmap strip_;
  ImageButton button_;
};

TEST_F(ImageButtonTest, CreatedLeftOfItsRightEdgeAtOneStateSize) {
  RECT r{};
  ::GetWindowRect(button_.hwnd(), &r);
  ::MapWindowPoints(nullptr, dlg_->hwnd(), reinterpret_cast<POINT*>(&r), 2);
  // Right edge 400 minus one 33-pixel state gives 367; top 60 plus height 28 gives 88, after
  // mapping the screen rect into dialog client coordinates.
  EXPECT_EQ(r.left, 367);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right, 400);
  EXPECT_EQ(r.bottom, 88);
  EXPECT_EQ(::GetWindowLongW(button_.hwnd(), GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(::GetDlgCtrlID(button_.hwnd()), static_cast<int>(kTestButton));
}

TEST_F(ImageButtonTest, StateChoiceTable) {
  struct Case {
    UINT itemState;
    bool hover;
    int expected;
  };
  const Case cases[] = {
      {0, false, skin::ImageButton::kNormal},
      {0, true, skin::ImageButton::kHover},
      {ODS_SELECTED, true, skin::ImageButton::kPressed},
      {ODS_DISABLED, true, skin::ImageButton::kDisabled},
      {ODS_DISABLED | ODS_SELECTED, false, skin::ImageButton::kDisabled},
      {ODS_GRAYED, false, skin::ImageButton::kDisabled},
  };
  for (const Case& c : cases) {
    // A fresh button per row keeps an earlier row's press latch from leaking in; only hover rows
    // need a window, since hover_ is set by WM_MOUSEHOVER.
    ImageButton fresh;
    if (c.hover) {
      ASSERT_TRUE(fresh.CreateButton({0, 0, 10, 10}, 1, dlg_->hwnd()));
      ::SendMessageW(fresh.hwnd(), WM_MOUSEHOVER, 0, 0);
    }
    EXPECT_EQ(fresh.ChooseState(c.itemState), c.expected) << c.itemState << " hover " << c.hover;
  }
}

TEST_F(ImageButtonTest, PressStaysLatchedUntilTheRelease) {
  EXPECT_EQ(button_.ChooseState(ODS_SELECTED), skin::ImageButton::kPressed);
  // Dragged off: the platform no longer says selected, the picture stays pressed.
  EXPECT_EQ(button_.ChooseState(0), skin::ImageButton::kPressed);
  ::SendMessageW(button_.hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(200, 200));
  EXPECT_FALSE(button_.pressLatched());
  EXPECT_EQ(button_.ChooseState(0), skin::ImageButton::kNormal);
}

TEST_F(ImageButtonTest, HoverShowsImageOneAndLeavingRestoresImageZero) {
  const POINT p = Distinguishing(0, 1);
  ASSERT_GE(p.x, 0) << "the strip's normal and hover states look the same";
  ExpectShows(0, p);
  ::SendMessageW(button_.hwnd(), WM_MOUSEHOVER, 0, 0);
  EXPECT_TRUE(button_.hover());
  ExpectShows(1, p);
  ::SendMessageW(button_.hwnd(), WM_MOUSELEAVE, 0, 0);
  EXPECT_FALSE(button_.hover());
  ExpectShows(0, p);
}

TEST_F(ImageButtonTest, DisabledShowsImageThreeEvenWhenHovered) {
  const POINT p = Distinguishing(1, 3);
  ASSERT_GE(p.x, 0);
  ::SendMessageW(button_.hwnd(), WM_MOUSEHOVER, 0, 0);
  ::EnableWindow(button_.hwnd(), FALSE);
  ExpectShows(3, p);
}

TEST_F(ImageButtonTest, StretchedImageKeepsTheKeyColourTransparent) {
  // The frame's corners are the key colour, so any unkeyed path would leave magenta on screen.
  fw::UniqueBitmap frame = LoadSkinBitmap(fw::Instance(), IDP_FRAME_LIGHT);  // magenta corners
  ASSERT_EQ(PixelAt(frame.get(), 0, 0), kMagenta);
  // No resize: the window is then forced to 66x56 independently of the image size, and every pixel
  // of that client area is checked.
  button_.SetImageStrip(frame.get(), false);
  ::SetWindowPos(button_.hwnd(), nullptr, 0, 0, 66, 56, SWP_NOMOVE | SWP_NOZORDER);
  Repaint(button_.hwnd());
  int magenta = 0;
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 66; ++x) magenta += ScreenPixel(button_.hwnd(), x, y) == kMagenta;
  EXPECT_EQ(magenta, 0);
  // The strip handed in is still as it was: the image list worked on a copy.
  EXPECT_EQ(PixelAt(frame.get(), 0, 0), kMagenta);
}

TEST_F(ImageButtonTest, TooltipCarriesItsText) {
  button_.SetToolTipText(L"关闭");
  ASSERT_NE(button_.toolTipWindow(), nullptr);
  ::SendMessageW(button_.hwnd(), WM_MOUSEHOVER, 0, 0);
  // Prefilled so that a tooltip that copies nothing fails the comparison.
  wchar_t text[80] = L"poison";
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.hwnd = button_.hwnd();
  tool.uId = 0;
  tool.lpszText = text;
  ::SendMessageW(button_.toolTipWindow(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
  EXPECT_STREQ(text, L"关闭");
}

TEST_F(ImageButtonTest, ClickReachesTheParentAsCommand) {
  // The dialog reports unknown commands nowhere, so watch them with a subclass.
  int seen = 0;
  // 77 is only the subclass ID that RemoveWindowSubclass needs to find this subclass again.
  ASSERT_TRUE(::SetWindowSubclass(dlg_->hwnd(), CountClicks, 77, reinterpret_cast<DWORD_PTR>(&seen)));
  ::SendMessageW(button_.hwnd(), BM_CLICK, 0, 0);
  fw::testing::PumpPending();
  ::RemoveWindowSubclass(dlg_->hwnd(), CountClicks, 77);
  EXPECT_EQ(seen, 1);
}

}  // namespace
}  // namespace verev::skin
