/*
 * Exercises SkinnedDialog through a visible, modeless ShowcaseDialog that SetUp creates fresh for
 * each test and TearDown destroys. Pending messages are pumped so that paints and posted commands
 * take effect before checks. Tests drive the window with real messages (hit tests, commands,
 * erases, clicks, double-clicks) and check styles, child rectangles, the window region, tooltip
 * texts and pixels. Pixels are read from memory canvases or the window's screen DC and compared
 * with the same skin bitmaps loaded from resources. The label and progress tests reach directly
 * into the showcase's members and the controls' fields.
 */
#include "skin/skinned_dialog_win.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>

#include "fw/message_loop_win.h"
#include "fw/fw_testing_win.h"
#include "res/resource.h"
#include "skin/skinned_dialog.h"
#include "skin/skin_label.h"
#include "skin/image_progress_bar.h"
#include "skin/skin_fixtures_testing_win.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"
#include "skin/skin_showcase_testing_win.h"

namespace verev::skin {
namespace {

using testing::PixelAt;

// Pixels of this colour in the skin bitmaps are treated as transparent by the tests below, which
// skip or look past them.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Maps both corners of the child's screen rectangle into the parent's client coordinates.
RECT ClientRectOf(HWND child, HWND parent) {
  RECT r{};
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE WindowSizeOf(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// Reads what the window currently shows, so callers repaint first; a pixel outside the visible
// area does not match any skin pixel.
COLORREF ScreenPixel(HWND h, int x, int y) {
  HDC dc = ::GetDC(h);
  const COLORREF c = ::GetPixel(dc, x, y);
  ::ReleaseDC(h, dc);
  return c;
}

// RDW_UPDATENOW paints synchronously, including the children; the pump then flushes anything that
// was posted.
void Repaint(HWND h) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  fw::testing::PumpPending();
}

// The showcase dialog, modeless and visible, for the length of one test.
class SkinnedDialog : public ::testing::Test {
 protected:
  // If Create fails, the ASSERT stops the test before any check runs against a missing window.
  void SetUp() override {
    dlg_ = std::make_unique<ShowcaseDialog>();
    ASSERT_TRUE(dlg_->Create(nullptr));
    ::ShowWindow(dlg_->hwnd(), SW_SHOW);
    Repaint(dlg_->hwnd());
  }
  // The dialog's destructor destroys the window; the pump clears the messages that leaves behind.
  void TearDown() override {
    dlg_.reset();
    fw::testing::PumpPending();
  }
  HWND H() const { return dlg_->hwnd(); }
  // WM_NCHITTEST takes screen coordinates, so the client point is converted first.
  LRESULT HitAt(int cx, int cy) {
    POINT p{cx, cy};
    ::ClientToScreen(H(), &p);
    return ::SendMessageW(H(), WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
  }
  std::unique_ptr<ShowcaseDialog> dlg_;
};

// With the frame stripped, the client rectangle fills the window. The three buttons stack right to
// left with no gaps: close ends at the right edge, maximise ends at close's left, and minimise
// ends at maximise's left.
TEST_F(SkinnedDialog, FrameIsStrippedAndTitleButtonsSitTopRight) {
  const LONG style = ::GetWindowLongW(H(), GWL_STYLE);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_NE(style & WS_MINIMIZEBOX, 0);
  RECT client{};
  ::GetClientRect(H(), &client);
  const SIZE win = WindowSizeOf(H());
  EXPECT_EQ(client.right, win.cx);
  EXPECT_EQ(client.bottom, win.cy);
  const RECT close = ClientRectOf(::GetDlgItem(H(), kIdTitleClose), H());
  const RECT max = ClientRectOf(::GetDlgItem(H(), kIdTitleMaximize), H());
  const RECT min = ClientRectOf(::GetDlgItem(H(), kIdTitleMinimize), H());
  EXPECT_EQ(close.right, client.right);
  EXPECT_EQ(close.right - close.left, 33);
  EXPECT_EQ(close.top, 0);
  EXPECT_EQ(close.bottom, 28);
  EXPECT_EQ(max.right, close.left);
  EXPECT_EQ(max.right - max.left, 27);
  EXPECT_EQ(min.right, max.left);
  EXPECT_EQ(dlg_->closeButton().toolTipText(), L"关闭");
  EXPECT_EQ(dlg_->maximizeButton().toolTipText(), L"最大化");
  EXPECT_EQ(dlg_->minimizeButton().toolTipText(), L"最小化");
  EXPECT_NE(dlg_->closeButton().toolTipWindow(), nullptr);
}

// The showcase starts resizable: points within a few pixels of an edge give sizing codes, a point
// just below them gives the caption, and deeper points give the client. Once it is not resizable,
// the edge zones fall back to what lies beneath them.
TEST_F(SkinnedDialog, HitTestingWithResizeZones) {
  struct Case {
    int x, y;
    LRESULT expected;
  };
  RECT c{};
  ::GetClientRect(H(), &c);
  const Case cases[] = {
      {2, 1, HTTOPLEFT},          {10, 1, HTTOP},
      {10, 3, HTCAPTION},         {10, 40, HTCLIENT},
      {1, 60, HTLEFT},            {c.right - 2, 60, HTRIGHT},
      {c.right - 1, 1, HTTOPRIGHT}, {60, c.bottom - 1, HTBOTTOM},
      {1, c.bottom - 2, HTBOTTOMLEFT}, {c.right - 3, c.bottom - 3, HTBOTTOMRIGHT},
  };
  for (const Case& k : cases) EXPECT_EQ(HitAt(k.x, k.y), k.expected) << k.x << "," << k.y;
  dlg_->SetResizable(false);
  EXPECT_EQ(HitAt(1, 60), HTCLIENT);
  EXPECT_EQ(HitAt(2, 1), HTCAPTION);
}

// Clicking maximise sends the same WM_COMMAND the button would. With an 800 x 600 limit, the
// window must land exactly on MaximizedRect, and toggling back must return to the initial restore
// rectangle.
TEST_F(SkinnedDialog, MaximiseCentresWithinLimitAndRestoresToInitialRect) {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT initialRestore = dlg_->restoreRect();
  EXPECT_EQ(FromRECT(initialRestore), InitialRestoreRect(FromRECT(work)));
  dlg_->SetMaximumSize(800, 600);
  ::SendMessageW(H(), WM_COMMAND, MAKEWPARAM(kIdTitleMaximize, BN_CLICKED),
                 reinterpret_cast<LPARAM>(dlg_->maximizeButton().hwnd()));
  RECT now{};
  ::GetWindowRect(H(), &now);
  EXPECT_EQ(FromRECT(now), MaximizedRect(FromRECT(work), 800, 600));
  EXPECT_TRUE(dlg_->maximized());
  EXPECT_FALSE(::IsZoomed(H()));  // never the system's maximised state
  EXPECT_EQ(dlg_->maximizeButton().toolTipText(), L"还原");
  EXPECT_EQ(HitAt(2, 1), HTCLIENT);  // maximised: no dragging, no resizing
  // The title buttons followed the new right edge.
  EXPECT_EQ(ClientRectOf(dlg_->closeButton().hwnd(), H()).right, now.right - now.left);

  dlg_->ToggleMaximize();
  ::GetWindowRect(H(), &now);
  EXPECT_EQ(FromRECT(now), FromRECT(initialRestore));
  EXPECT_FALSE(dlg_->maximized());
  EXPECT_EQ(dlg_->maximizeButton().toolTipText(), L"最大化");
}

TEST_F(SkinnedDialog, RegionCutsCornersAndFollowsTheSize) {
  // The empty region receives a copy of the window region; ERROR means no region is set. The top
  // corners must be cut, while the top middle and the centre stay inside.
  auto cornersCut = [&] {
    const SIZE s = WindowSizeOf(H());
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    const bool ok = ::GetWindowRgn(H(), rgn) != ERROR && !::PtInRegion(rgn, 0, 0) &&
                    !::PtInRegion(rgn, s.cx - 1, 0) && ::PtInRegion(rgn, s.cx / 2, 0) &&
                    ::PtInRegion(rgn, s.cx / 2, s.cy / 2);
    ::DeleteObject(rgn);
    return ok;
  };
  // Checked again after a resize, because OnSize recomputes the region for the new size.
  EXPECT_TRUE(cornersCut());
  ::SetWindowPos(H(), nullptr, 0, 0, 500, 260, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(cornersCut());
  EXPECT_EQ(ClientRectOf(dlg_->closeButton().hwnd(), H()).right, 500);
  EXPECT_EQ(ClientRectOf(dlg_->minimizeButton().hwnd(), H()).right, 500 - 33 - 27);
}

// A re-skin with only a close strip must leave only the close button; the other two are destroyed,
// and their handles read null.
TEST_F(SkinnedDialog, ReskinReplacesTheButtons) {
  dlg_->ApplySkin(TitledFrameStyle(), {.background = LoadSkinBitmap(fw::Instance(), IDP_FRAME_DARK),
                                       .close = LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE)});
  EXPECT_NE(::GetDlgItem(H(), kIdTitleClose), nullptr);
  EXPECT_EQ(::GetDlgItem(H(), kIdTitleMaximize), nullptr);
  EXPECT_EQ(::GetDlgItem(H(), kIdTitleMinimize), nullptr);
  EXPECT_EQ(dlg_->maximizeButton().hwnd(), nullptr);
}

// A memory canvas makes OnEraseBkgnd take its direct path and paint the whole window at the
// origin.
TEST_F(SkinnedDialog, BackgroundIsTheStretchedSkinAndChildrenGetTheirPart) {
  fw::UniqueBitmap skin = LoadSkinBitmap(fw::Instance(), IDP_FRAME_LIGHT);
  const SIZE win = WindowSizeOf(H());
  MemoryCanvas whole(nullptr, win.cx, win.cy);
  ASSERT_TRUE(whole);
  EXPECT_EQ(::SendMessageW(H(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(whole.dc()), 0), TRUE);
  // The title band and the body are stretched from the skin's middle column.
  EXPECT_EQ(::GetPixel(whole.dc(), win.cx / 2, 20), PixelAt(skin.get(), 15, 20));
  EXPECT_EQ(::GetPixel(whole.dc(), win.cx / 2, win.cy / 2), PixelAt(skin.get(), 15, 40));
  // The bottom-right window pixel is compared with a fixed skin pixel whatever the window's size.
  EXPECT_EQ(::GetPixel(whole.dc(), win.cx - 1, win.cy - 1), PixelAt(skin.get(), 29, 50));

  // What the progress bar gets is the same picture, shifted to its place.
  HWND bar = dlg_->progress_.hwnd();
  const RECT at = ClientRectOf(bar, H());
  MemoryCanvas part(nullptr, 50, 10);
  ASSERT_TRUE(part);
  PaintParentBackground(bar, part.dc());
  for (POINT p : {POINT{0, 0}, POINT{49, 9}, POINT{20, 5}}) {
    EXPECT_EQ(::GetPixel(part.dc(), p.x, p.y), ::GetPixel(whole.dc(), at.left + p.x, at.top + p.y))
        << p.x << "," << p.y;
  }
  // The DC is back to the identity mapping.
  POINT origin{-1, -1};
  ::GetWindowOrgEx(part.dc(), &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

// The expected height puts lines lh + 3 apart: with 2 lines and lh 16, that is 19 + 16 = 35.
// Shorter text keeps the height, longer text grows it downward with the top fixed, and a 3-pixel
// width yields no lines at all.
TEST_F(SkinnedDialog, LabelWrapsAndGrowsButNeverShrinks) {
  SkinLabel& label = dlg_->label_;
  HDC dc = ::GetDC(label.hwnd());
  HGDIOBJ old = ::SelectObject(dc, label.GetLabelFont());
  RECT sample{};
  ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(kLabelSample), kLabelSampleCount, &sample,
              DT_CALCRECT);
  ::SelectObject(dc, old);
  ::ReleaseDC(label.hwnd(), dc);
  // One line's height, measured with the label's own font so it matches what the label lays out.
  const int lh = sample.bottom - sample.top;

  ASSERT_GE(label.lastLineCount(), 2);  // the long text wrapped
  EXPECT_EQ(WindowSizeOf(label.hwnd()).cy, (label.lastLineCount() - 1) * (lh + 3) + lh);

  const RECT before = ClientRectOf(label.hwnd(), dlg_->hwnd());
  label.text_ = L"第一行\r\n第二行";
  Repaint(label.hwnd());
  EXPECT_EQ(label.lastLineCount(), 2);
  const RECT after = ClientRectOf(label.hwnd(), dlg_->hwnd());
  EXPECT_EQ(after.top, before.top);
  EXPECT_EQ(after.bottom, before.bottom);  // shorter text: no shrinking

  label.text_ = L"一\n二\n三\n四\n五";
  Repaint(label.hwnd());
  EXPECT_EQ(label.lastLineCount(), 5);
  EXPECT_EQ(WindowSizeOf(label.hwnd()).cy, 4 * (lh + 3) + lh);
  EXPECT_EQ(ClientRectOf(label.hwnd(), dlg_->hwnd()).top, before.top);

  // Narrower than one average character: nothing is drawn, and it does not hang.
  ::SetWindowPos(label.hwnd(), nullptr, 0, 0, 3, 20, SWP_NOMOVE | SWP_NOZORDER);
  Repaint(label.hwnd());
  EXPECT_EQ(label.lastLineCount(), 0);
}

// The progress bar fills the whole 390 x 21 control. At 50 of 100, the 195-pixel fill is the bar's
// first 97 pixels followed by its last 98, which start at source x 292 (390 - 98).
TEST_F(SkinnedDialog, ProgressDrawsBothEndsOfTheBar) {
  ImageProgressBar& progress = dlg_->progress_;
  EXPECT_EQ(WindowSizeOf(progress.hwnd()).cx, 390);
  EXPECT_EQ(WindowSizeOf(progress.hwnd()).cy, 21);
  EXPECT_EQ(progress.barRect().left, 0);
  EXPECT_EQ(progress.barRect().right, 390);
  fw::UniqueBitmap track = LoadSkinBitmap(fw::Instance(), IDP_PROGRESS_TRACK);
  fw::UniqueBitmap bar = LoadSkinBitmap(fw::Instance(), IDP_PROGRESS_FILL);
  Repaint(progress.hwnd());
  const int y = 10;
  // At 50 of 100: bar pixels 0-96, then the bar's last 98 pixels, then the track.
  EXPECT_EQ(ScreenPixel(progress.hwnd(), 50, y), PixelAt(bar.get(), 50, y));
  // The end cap: the bar's last opaque pixel lands at the end of the fill.
  int capX = 389;
  while (capX > 300 && PixelAt(bar.get(), capX, y) == kMagenta) --capX;
  // Source x 292 is drawn at screen x 97, so capX 385 would land at 190; this must stay under 195,
  // the end of the fill.
  const int screenX = 97 + (capX - 292);
  ASSERT_LT(screenX, 195);
  EXPECT_EQ(ScreenPixel(progress.hwnd(), screenX, y), PixelAt(bar.get(), capX, y));
  // Past it, the cap's transparent pixels show the track where the bar's middle would
  // have been drawn by a fill taken from the start only.
  ASSERT_LT(capX, 389);  // the bar picture has a rounded, partly transparent end
  EXPECT_EQ(ScreenPixel(progress.hwnd(), 194, y), PixelAt(track.get(), 194, y));
  EXPECT_NE(PixelAt(bar.get(), 194, y), PixelAt(track.get(), 194, y));
  EXPECT_EQ(ScreenPixel(progress.hwnd(), 300, y), PixelAt(track.get(), 300, y));
  EXPECT_NE(PixelAt(bar.get(), 300, y), PixelAt(track.get(), 300, y));

  ::SendMessageW(progress.hwnd(), PBM_SETPOS, 0, 0);
  Repaint(progress.hwnd());
  EXPECT_EQ(ScreenPixel(progress.hwnd(), 50, y), PixelAt(track.get(), 50, y));
}

}  // namespace
}  // namespace verev::skin

namespace verev::skin {
namespace {

// HTNOWHERE starts no move or size loop, so the press is passed to the default handling, and the
// window rectangle is still recorded as the restore rectangle. Two toggles must then return
// exactly there.
TEST_F(SkinnedDialog, NonClientPressRecordsTheRestoreRect) {
  ::SetWindowPos(H(), nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  RECT now{};
  ::GetWindowRect(H(), &now);
  // A code that starts no move or size loop: handled by default, then recorded.
  ::SendMessageW(H(), WM_NCLBUTTONDOWN, HTNOWHERE, MAKELPARAM(now.left + 5, now.top + 5));
  EXPECT_EQ(FromRECT(dlg_->restoreRect()), FromRECT(now));
  // Restoring after a maximise returns there.
  dlg_->ToggleMaximize();
  dlg_->ToggleMaximize();
  RECT back{};
  ::GetWindowRect(H(), &back);
  EXPECT_EQ(FromRECT(back), FromRECT(now));
}

// A caption double-click maximises. While maximised, a client double-click restores only within
// the title band (y 10, not y 40). Once not resizable, the caption double-click is ignored.
TEST_F(SkinnedDialog, DoubleClicksToggleTheSkinnedMaximise) {
  ::SendMessageW(H(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_TRUE(dlg_->maximized());
  ::SendMessageW(H(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 40));  // below the title band
  EXPECT_TRUE(dlg_->maximized());
  ::SendMessageW(H(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(100, 10));
  EXPECT_FALSE(dlg_->maximized());
  dlg_->SetResizable(false);
  ::SendMessageW(H(), WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  EXPECT_FALSE(dlg_->maximized());
}

// BM_CLICK makes the button send BN_CLICKED; the resulting SC_CLOSE is posted, so the pump is
// needed before the dialog reports IDCANCEL and hides.
TEST_F(SkinnedDialog, TitleCloseButtonEndsTheDialogAsCancel) {
  ::SendMessageW(dlg_->closeButton().hwnd(), BM_CLICK, 0, 0);
  fw::testing::PumpPending();
  EXPECT_EQ(dlg_->result(), IDCANCEL);
  EXPECT_FALSE(::IsWindowVisible(H()));
}

// With empty text in a 120 x 16 label, only the image is drawn, at x = 3; every non-magenta lock
// pixel must match the screen. A null strip is refused.
TEST_F(SkinnedDialog, LabelImageIndentsTheText) {
  SkinLabel& label = dlg_->label_;
  fw::UniqueBitmap lock = LoadSkinBitmap(fw::Instance(), IDP_LOCK);
  ASSERT_TRUE(label.SetImageStrip(lock.get()));
  label.text_ = L"";
  ::SetWindowPos(label.hwnd(), nullptr, 0, 0, 120, 16, SWP_NOMOVE | SWP_NOZORDER);
  Repaint(label.hwnd());
  // The 14 x 16 lock is drawn at x = 3, centred in the 16-pixel height.
  int matched = 0, opaque = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 14; ++x) {
      const COLORREF src = PixelAt(lock.get(), x, y);
      if (src == kMagenta) continue;
      ++opaque;
      matched += ScreenPixel(label.hwnd(), 3 + x, y) == src;
    }
  ASSERT_GT(opaque, 0);
  EXPECT_EQ(matched, opaque);
  EXPECT_FALSE(label.SetImageStrip(nullptr));
}

// The label's colours are set directly. Solid squares make the drawn pixels take the text colour,
// so red appears in the first 60 x 12 pixels only while hovering, and disappears again after
// WM_MOUSELEAVE.
TEST_F(SkinnedDialog, LabelHoverColourFollowsTheMouse) {
  SkinLabel& label = dlg_->label_;
  label.hasHoverColor_ = true;
  label.textColor_ = RGB(0, 0, 0);
  label.hoverColor_ = RGB(255, 0, 0);
  label.text_ = L"■■■■■■■■";
  Repaint(label.hwnd());
  auto countRed = [&] {
    int red = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 60; ++x) red += ScreenPixel(label.hwnd(), x, y) == RGB(255, 0, 0);
    return red;
  };
  EXPECT_EQ(countRed(), 0);
  ::SendMessageW(label.hwnd(), WM_MOUSEHOVER, 0, 0);
  EXPECT_TRUE(label.hover());
  Repaint(label.hwnd());
  EXPECT_GT(countRed(), 10);
  ::SendMessageW(label.hwnd(), WM_MOUSELEAVE, 0, 0);
  Repaint(label.hwnd());
  EXPECT_EQ(countRed(), 0);
}

}  // namespace
}  // namespace verev::skin
