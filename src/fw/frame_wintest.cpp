// The frame window and the placement of dialogs.
#include "fw/frame_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "fw/message_loop_win.h"
#include "fw/dialog_win.h"
#include "fw/fw_testing_win.h"

namespace verev::fw {
namespace {

using testing::OwnerWindow;
using testing::PumpPending;
using testing::SimpleTemplate;

// Records every message OnMessage sees and counts final messages; its flags shrink the window in
// PreCreateWindow, refuse WM_CREATE by returning -1, or throw from WM_CREATE.
class ProbeFrame : public FrameWindow {
 public:
  std::vector<UINT> seen;
  int finalCalls = 0;
  bool shrink = false;
  bool failCreate = false;
  bool throwOnCreate = false;
  // Counts only WM_APP + 1, the message the main-window test posts, so system traffic does not
  // change it.
  int preTranslated = 0;

  bool PreTranslateMessage(MSG& msg) override {
    if (msg.message == WM_APP + 1) ++preTranslated;
    return false;
  }

 protected:
  bool PreCreateWindow(CREATESTRUCTW& cs) override {
    if (shrink) {
      cs.cx = 10;
      cs.cy = 10;
    }
    return true;
  }
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    seen.push_back(msg);
    if (msg == WM_CREATE && throwOnCreate) throw std::runtime_error("create");
    if (msg == WM_CREATE && failCreate) {
      result = -1;
      return true;
    }
    // Anything not handled here goes to the base, which handles nothing, so default processing
    // still runs.
    return FrameWindow::OnMessage(msg, wp, lp, result);
  }
  void OnFinalMessage() override {
    ++finalCalls;
    FrameWindow::OnFinalMessage();
  }
};

bool Seen(const ProbeFrame& f, UINT msg) {
  return std::find(f.seen.begin(), f.seen.end(), msg) != f.seen.end();
}

TEST(FrameWindow, CreatesItsWindowAndRoutesCreationMessages) {
  ProbeFrame frame;
  ASSERT_TRUE(frame.Create(L"frame", WS_OVERLAPPEDWINDOW, 0, RECT{10, 20, 210, 170}));
  EXPECT_EQ(&frame, Window::FromHandle(frame.hwnd()));
  ASSERT_GE(frame.seen.size(), 2u);
  // The object already receives WM_NCCREATE, the first message of creation, so no creation message
  // bypasses it.
  EXPECT_EQ(static_cast<UINT>(WM_NCCREATE), frame.seen.front());
  EXPECT_TRUE(Seen(frame, WM_CREATE));
  RECT r{};
  ::GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(10, r.left);
  EXPECT_EQ(20, r.top);
  // The rectangle 10..210 asks for a width of 200; the height is not checked.
  EXPECT_EQ(200, r.right - r.left);
  wchar_t title[32] = {};
  ::GetWindowTextW(frame.hwnd(), title, 32);  // default processing of WM_NCCREATE ran
  EXPECT_STREQ(L"frame", title);

  HWND h = frame.hwnd();
  frame.DestroyWindow();
  EXPECT_TRUE(Seen(frame, WM_DESTROY));
  EXPECT_EQ(1, frame.finalCalls);
  // After destruction the object's handle is cleared and the old handle no longer maps back to it.
  EXPECT_EQ(nullptr, frame.hwnd());
  EXPECT_EQ(nullptr, Window::FromHandle(h));
}

TEST(FrameWindow, PreCreateWindowAdjustsTheSize) {
  ProbeFrame frame;
  frame.shrink = true;
  // 300 by 300 is requested, but shrink sets cx and cy to 10 before CreateWindowExW runs.
  ASSERT_TRUE(frame.Create(L"", WS_POPUP, WS_EX_TOOLWINDOW, RECT{0, 0, 300, 300}));
  RECT r{};
  ::GetWindowRect(frame.hwnd(), &r);
  EXPECT_EQ(10, r.right - r.left);
  EXPECT_EQ(10, r.bottom - r.top);
}

TEST(FrameWindow, FailedCreationLeavesNoWindow) {
  ProbeFrame frame;
  frame.failCreate = true;
  // WM_CREATE answered with -1 makes CreateWindowExW fail, so Create returns false.
  EXPECT_FALSE(frame.Create(L"", WS_POPUP, 0, RECT{0, 0, 50, 50}));
  EXPECT_EQ(nullptr, frame.hwnd());
}

TEST(FrameWindow, ExceptionDuringCreationIsRethrownByCreate) {
  ProbeFrame frame;
  frame.throwOnCreate = true;
  EXPECT_THROW(frame.Create(L"", WS_POPUP, 0, RECT{0, 0, 50, 50}), std::runtime_error);
  EXPECT_EQ(nullptr, frame.hwnd());
  // The rethrow consumes the pending exception, so nothing is left over for a later call.
  EXPECT_FALSE(HasPendingException());
}

TEST(FrameWindow, MainWindowEndsTheMessageLoopWhenDestroyed) {
  ProbeFrame frame;
  ASSERT_TRUE(frame.Create(L"main", WS_POPUP | WS_VISIBLE, 0, RECT{0, 0, 50, 50}));
  // Set after creation; only destruction reads it, when OnFinalMessage posts the quit message.
  frame.SetEndsMessageLoop(true);
  ::PostMessageW(frame.hwnd(), WM_APP + 1, 0, 0);
  ::PostMessageW(frame.hwnd(), WM_CLOSE, 0, 0);  // default processing destroys it
  // Run ends on the quit message and returns the 0 that PostQuitMessage(0) carried.
  EXPECT_EQ(0, MessageLoop::Run());
  EXPECT_EQ(nullptr, frame.hwnd());
  // The WM_APP + 1 posted first went through PreTranslateMessage exactly once before the close.
  EXPECT_EQ(1, frame.preTranslated);
}

TEST(FrameWindow, ChildFrameInsideAParent) {
  OwnerWindow parent;
  ProbeFrame frame;
  ASSERT_TRUE(frame.Create(L"", WS_CHILD | WS_VISIBLE, 0, RECT{4, 30, 104, 130}, parent.get()));
  EXPECT_EQ(parent.get(), ::GetParent(frame.hwnd()));
  ::DestroyWindow(parent.get());  // children go with their parent
  // The frame never destroyed its own window, yet its handle is cleared and OnFinalMessage ran
  // once.
  EXPECT_EQ(nullptr, frame.hwnd());
  EXPECT_EQ(1, frame.finalCalls);
}

// ---- placement of dialogs ---------------------------------------------------

RECT WindowRect(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return r;
}

// Integer halves: RECT{0, 0, 1, 1} gives (0, 0), which is why the comparisons allow a difference
// of 1.
POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// SPI_GETWORKAREA gives the primary monitor's work area, the screen minus the taskbar, in screen
// coordinates.
RECT WorkArea() {
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

struct PlacedDialog : Dialog {
  using Dialog::Dialog;
  // -1 means no self-placement; OnInitDialog only moves the dialog when x is 0 or more.
  POINT moveTo{-1, -1};
  RECT placed{};
  BOOL OnInitDialog() override {
    Dialog::OnInitDialog();
    // SWP_NOSIZE and SWP_NOZORDER keep size and stacking, so only the position set here changes.
    if (moveTo.x >= 0) ::SetWindowPos(hwnd(), nullptr, moveTo.x, moveTo.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
};

TEST(DialogPlacement, UnplacedDialogIsCentredOverItsVisibleOwner) {
  OwnerWindow owner(RECT{100, 200, 700, 800});
  PlacedDialog dlg(SimpleTemplate(), owner.get());
  ASSERT_TRUE(dlg.Create(owner.get()));
  const POINT want = Centre(WindowRect(owner.get()));
  const POINT got = Centre(WindowRect(dlg.hwnd()));
  EXPECT_NEAR(want.x, got.x, 1);
  EXPECT_NEAR(want.y, got.y, 1);
}

TEST(DialogPlacement, HiddenOwnerMeansCentredOnTheWorkArea) {
  OwnerWindow owner(RECT{0, 0, 200, 200}, /*visible=*/false);
  PlacedDialog dlg(SimpleTemplate(), owner.get());
  ASSERT_TRUE(dlg.Create(owner.get()));
  const POINT want = Centre(WorkArea());
  const POINT got = Centre(WindowRect(dlg.hwnd()));
  EXPECT_NEAR(want.x, got.x, 1);
  EXPECT_NEAR(want.y, got.y, 1);
}

// The owner sits in the corner, so centring over it would push the dialog's left and top edges off
// the work area; they are expected to land on the work area's edges instead.
TEST(DialogPlacement, CentringOverASmallOwnerInTheCornerStaysOnTheWorkArea) {
  OwnerWindow owner(RECT{0, 0, 1, 1});
  PlacedDialog dlg(SimpleTemplate(), owner.get());
  ASSERT_TRUE(dlg.Create(owner.get()));
  const RECT r = WindowRect(dlg.hwnd());
  const RECT work = WorkArea();
  EXPECT_EQ(work.left, r.left);
  EXPECT_EQ(work.top, r.top);
}

// Moving itself in OnInitDialog counts as placing itself, so no centring follows.
TEST(DialogPlacement, DialogThatPlacesItselfIsNotMoved) {
  OwnerWindow owner(RECT{100, 200, 700, 800});
  PlacedDialog dlg(SimpleTemplate(), owner.get());
  dlg.moveTo = {33, 44};
  ASSERT_TRUE(dlg.Create(owner.get()));
  const RECT r = WindowRect(dlg.hwnd());
  EXPECT_EQ(33, r.left);
  EXPECT_EQ(44, r.top);
}

// The template puts it at (0, 0): a move there is still placing itself, and the
// hall, which starts at the screen's corner, relies on it.
TEST(DialogPlacement, DialogThatPlacesItselfWhereItWasIsNotMoved) {
  PlacedDialog dlg(SimpleTemplate(), nullptr);  // without an owner, (0, 0) is the screen's corner
  dlg.moveTo = {0, 0};
  ASSERT_TRUE(dlg.Create(nullptr));
  const RECT r = WindowRect(dlg.hwnd());
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
}

// Without an owner, the template's (0, 0) is the screen's corner.
TEST(DialogPlacement, DialogShownAtOnceByItsTemplateStaysWhereItsTemplatePutsIt) {
  PlacedDialog dlg(SimpleTemplate(WS_VISIBLE), nullptr);
  ASSERT_TRUE(dlg.Create(nullptr));
  const RECT r = WindowRect(dlg.hwnd());
  EXPECT_EQ(0, r.left);
  EXPECT_EQ(0, r.top);
}

// DS_CENTER in the template wins over the owner: the centre is the work area's even though the
// owner sits at the corner.
TEST(DialogPlacement, DsCenterTemplateIsCentredOnTheScreenNotTheOwner) {
  OwnerWindow owner(RECT{0, 0, 300, 300});
  PlacedDialog dlg(SimpleTemplate(DS_CENTER), owner.get());
  ASSERT_TRUE(dlg.Create(owner.get()));
  const POINT want = Centre(WorkArea());
  const POINT got = Centre(WindowRect(dlg.hwnd()));
  EXPECT_NEAR(want.x, got.x, 1);
  EXPECT_NEAR(want.y, got.y, 1);
}

}  // namespace
}  // namespace verev::fw
