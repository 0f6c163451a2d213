// The add-account drop-down under Wine, with a stand-in hall as its parent.
#include <gtest/gtest.h>

#include "fw/fw_testing_win.h"
#include "hall/add_account_drop_down_win.h"
#include "protocol/fake_hall_testing_win.h"
#include "res/resource.h"
#include "skin/gdiplus_win.h"
#include "skin/skin_image_win.h"

namespace verev::hall {
namespace {

using fw::testing::PumpPending;
using fw::testing::PumpUntil;

// Each test gets a fresh fake hall and a drop-down created with it as parent, placed under a link
// ending at (780, 60) and made active.
class AddAccountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gdiplus_);
    ASSERT_TRUE(dialog_.Create(hall_.hwnd()));
    const RECT link{700, 40, 780, 60};
    dialog_.DropDownUnder(link);
    // Both foreground and active are set so that the drop-down starts activated; the deactivation
    // test depends on this.
    SetForegroundWindow(dialog_.hwnd());
    SetActiveWindow(dialog_.hwnd());
    PumpPending();
  }

  RECT Rect(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }

  // Declared first, so GDI+ starts before the dialog loads its skin images and shuts down only
  // after the dialog is destroyed.
  skin::GdiplusSession gdiplus_;
  protocol::testing::FakeHall hall_;
  AddAccountDropDown dialog_;
};

TEST_F(AddAccountTest, TakesItsSkinSizeAndHangsUnderTheLink) {
  const RECT r = Rect(dialog_.hwnd());
  // The window takes its size from the background skin, 284 by 150.
  EXPECT_EQ(r.right - r.left, 284);
  EXPECT_EQ(r.bottom - r.top, 150);
  // With a width of 284, the left edge is 780 - 284 = 496.
  EXPECT_EQ(r.right, 780) << "right-aligned with the link";
  EXPECT_EQ(r.top, 60) << "just below the link";
  EXPECT_TRUE(IsWindowVisible(dialog_.hwnd()));
  EXPECT_EQ(GetWindow(dialog_.hwnd(), GW_OWNER), hall_.hwnd());

  // Clicking the link again after the hall moved places it anew.
  dialog_.DropDownUnder(RECT{300, 200, 400, 225});
  // A link ending at (400, 225) moves the window to left 116, top 225, with its size unchanged.
  EXPECT_EQ(Rect(dialog_.hwnd()).right, 400);
  EXPECT_EQ(Rect(dialog_.hwnd()).top, 225);
}

TEST_F(AddAccountTest, AsksTheThreeLineQuestionWithAsciiQuotes) {
  const std::wstring text = dialog_.question().text_;
  EXPECT_EQ(text,
            L"在当前窗口新增标签页？\r\n点击\x22是\x22，在当前窗口登录(支持3个标签页)；\r\n点击\x22否\x22，在新窗口中登录。");
  EXPECT_EQ(dialog_.question().lineGap_, 5);
  EXPECT_EQ(dialog_.yesButton().text_, L"是");
  EXPECT_EQ(dialog_.noButton().text_, L"否");
  // Each button is one state of the text-button strip.
  const fw::UniqueBitmap strip = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  const SIZE s = skin::BitmapSize(strip.get());
  for (HWND b : {dialog_.yesButton().hwnd(), dialog_.noButton().hwnd()}) {
    const RECT r = Rect(b);
    EXPECT_EQ(r.right - r.left, s.cx / 4);
    EXPECT_EQ(r.bottom - r.top, s.cy);
  }
}

TEST_F(AddAccountTest, AnswersReachTheHallAndHideTheDropDown) {
  // Each case acts on the visible, active drop-down and expects exactly one post carrying the
  // given wParam.
  struct Case { const char* how; std::function<void(HWND)> act; WPARAM posted; };
  const Case cases[] = {
      {"yes button", [](HWND d) { SendMessageW(GetDlgItem(d, IDOK), BM_CLICK, 0, 0); }, 1},
      {"no button", [](HWND d) { SendMessageW(GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); }, 0},
      {"Enter", [](HWND d) { PostMessageW(d, WM_KEYDOWN, VK_RETURN, 0); }, 1},
      {"Esc", [](HWND d) { PostMessageW(d, WM_KEYDOWN, VK_ESCAPE, 0); }, 0},
  };
  for (const auto& c : cases) {
    hall_.newLogins.clear();
    // The previous case hid the drop-down, so it is shown, activated and focused on IDOK again
    // before each act.
    ShowWindow(dialog_.hwnd(), SW_SHOW);
    SetActiveWindow(dialog_.hwnd());
    SetFocus(GetDlgItem(dialog_.hwnd(), IDOK));
    PumpPending();
    c.act(dialog_.hwnd());
    // The keyboard cases are posted, so their answer arrives only after pumping; the wait is
    // bounded at 2000 ms.
    EXPECT_TRUE(PumpUntil([&] { return !hall_.newLogins.empty(); }, 2000)) << c.how;
    ASSERT_EQ(hall_.newLogins.size(), 1u) << c.how;
    EXPECT_EQ(hall_.newLogins[0], c.posted) << c.how;
    EXPECT_FALSE(IsWindowVisible(dialog_.hwnd())) << c.how;
  }
}

TEST_F(AddAccountTest, LosingActivationHidesItWithoutAnAnswer) {
  ASSERT_EQ(GetActiveWindow(), dialog_.hwnd());
  // Activating the hall deactivates the drop-down, and its WM_ACTIVATE handling hides it without
  // posting.
  SetActiveWindow(hall_.hwnd());
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(dialog_.hwnd()));
  EXPECT_TRUE(hall_.newLogins.empty());
}

TEST_F(AddAccountTest, NothingOnItDragsTheWindow) {
  const RECT r = Rect(dialog_.hwnd());
  // Two points lie within the 30-pixel title band and one at the bottom-right corner; each must
  // answer HTCLIENT.
  const POINT points[] = {{r.left + 10, r.top + 10}, {r.left + 140, r.top + 15}, {r.right - 3, r.bottom - 3}};
  for (const POINT& p : points) {
    EXPECT_EQ(SendMessageW(dialog_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), HTCLIENT) << p.x << "," << p.y;
  }
}

}  // namespace
}  // namespace verev::hall
