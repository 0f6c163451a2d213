// The hall window from its real template and skins, with echo_window.exe in the
// part of each game process.
#include "hall/hall_window_win.h"
#include "protocol/account_record_win.h"

#include <gtest/gtest.h>

#include <string>

#include "protocol/hall_messages.h"
#include "hall/hall_testing_win.h"
#include "hall/keyboard_hook_win.h"

namespace verev::hall {
namespace {

using test_support::BesideThisProgram;
using test_support::WaitForVisibleWindowOf;

class HallDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.Create(nullptr));
    ASSERT_TRUE(dlg_.tabs());
    const auto pending = dlg_.tabs()->model().PendingProcesses();
    ASSERT_EQ(pending.size(), 1u);  // the first game process starts with the hall
    gamePid_ = pending[0];
    game_ = WaitForVisibleWindowOf(gamePid_);
    ASSERT_TRUE(game_);
  }
  void TearDown() override {
    fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gamePid_));
    if (h) {
      ::TerminateProcess(h.get(), 0);
      ::WaitForSingleObject(h.get(), 5000);
    }
    dlg_.DestroyWindow();
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  LRESULT SendRecord(const std::u16string& record) {
    return protocol::SendAccountRecord(dlg_.hwnd(), game_, record);
  }
  SIZE WindowSize() const {
    RECT r{};
    ::GetWindowRect(dlg_.hwnd(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }

  HallWindow dlg_{BesideThisProgram(L"echo_window.exe")};
  DWORD gamePid_ = 0;
  HWND game_ = nullptr;
};

TEST_F(HallDlgTest, StartsTinyAndGrowsWithItsFirstTab) {
  RECT start{};
  ::GetWindowRect(dlg_.hwnd(), &start);
  EXPECT_EQ(start.left, 0);  // at the screen's corner, never re-centred
  EXPECT_EQ(start.top, 0);
  EXPECT_EQ(WindowSize().cx, 1);
  EXPECT_EQ(WindowSize().cy, 1);
  EXPECT_EQ(SendRecord(u"1服-一区-alice"), TRUE);
  EXPECT_EQ(SendRecord(u"1服-一区-alice"), FALSE);
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  ASSERT_EQ(dlg_.tabs()->model().Count(), 1u);
  EXPECT_EQ(dlg_.tabs()->model().Caption(0), u"1服-一区-alice");
  EXPECT_GT(WindowSize().cx, 1);

  // With one tab the hall keeps room for the strip and its title controls.
  ::SetWindowPos(dlg_.hwnd(), nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_EQ(WindowSize().cx, 672);
  EXPECT_EQ(WindowSize().cy, 260);

  // The title controls keep their distance from the right edge.
  RECT hide{};
  ::GetWindowRect(::GetDlgItem(dlg_.hwnd(), IDC_HALL_HIDE), &hide);
  ::MapWindowPoints(nullptr, dlg_.hwnd(), reinterpret_cast<POINT*>(&hide), 2);
  RECT client{};
  ::GetClientRect(dlg_.hwnd(), &client);
  EXPECT_EQ(hide.left, client.right - 114);
}

TEST(HallWindowStart, AHallWhoseFirstGameCannotStartEnds) {
  HallWindow hall(BesideThisProgram(L"no_such_game.exe"));
  ASSERT_TRUE(hall.Create(nullptr));
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_FALSE(hall.keyboardHook().installed());
  EXPECT_TRUE(hall.tabs()->model().Empty());
  hall.DestroyWindow();
}

TEST_F(HallDlgTest, HitTestOverTheCloseBoxHoversIt) {
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  POINT pt{300, 10};
  ::ClientToScreen(dlg_.hwnd(), &pt);
  // Leave tracking looks at where the cursor really is, so it must be there.
  ::SetCursorPos(pt.x, pt.y);
  const LRESULT hit = ::SendMessageW(dlg_.hwnd(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
  RECT wr{};
  ::GetWindowRect(dlg_.hwnd(), &wr);
  SCOPED_TRACE(testing::Message() << "hit " << hit << " at " << pt.x << "," << pt.y << " window " << wr.left
                                  << "," << wr.top << "," << wr.right << "," << wr.bottom << " tabs "
                                  << dlg_.tabs()->model().Count());
  EXPECT_EQ(dlg_.tabs()->strip().state().hoverTab(), 0);
  EXPECT_EQ(dlg_.tabs()->strip().state().hoverPart(), int(kPartCloseHot));
}

TEST_F(HallDlgTest, AnAbandonedLaterLoginNeverAsksToQuit) {
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  MSG msg{dlg_.hwnd(), WM_SYSCOMMAND, SC_CLOSE, protocol::kSyntheticMarker};
  EXPECT_TRUE(dlg_.PreTranslateMessage(msg));  // consumed, no confirmation box
  MSG quit;
  EXPECT_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

// Closes every visible dialog box of this thread other than the hall and counts
// them; a thread timer reaches it from inside any modal loop.
HWND g_watchedHall = nullptr;
int g_boxesClosed = 0;

BOOL CALLBACK CloseBox(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  ::GetClassNameW(h, cls, 16);
  if (h == g_watchedHall || !::IsWindowVisible(h) || std::wstring(cls) != L"#32770") return TRUE;
  ++g_boxesClosed;
  ::PostMessageW(h, WM_CLOSE, 0, 0);
  return TRUE;
}

void CALLBACK CloseBoxesTimer(HWND, UINT, UINT_PTR, DWORD) {
  ::EnumThreadWindows(::GetCurrentThreadId(), CloseBox, 0);
}

// Sends the close request the way a system loop delivers it, then runs what it
// leaves in the queue (the dialog's cancel command is posted). True when the
// hall asked to quit the message loop.
bool DeliverUnrouted(HWND hall, WPARAM wp, LPARAM lp) {
  g_watchedHall = hall;
  g_boxesClosed = 0;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, CloseBoxesTimer);
  ::SendMessageW(hall, WM_SYSCOMMAND, wp, lp);
  bool quit = false;
  MSG m;
  for (int i = 0; i < 10; ++i) {
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) quit = true;
      else ::DispatchMessageW(&m);
    }
    ::Sleep(30);
  }
  ::KillTimer(nullptr, timer);
  return quit;
}

TEST_F(HallDlgTest, AnAbandonedLoginThatBypassesTheRoutingStillNeverAsksToQuit) {
  // A posted message is dispatched straight to the window, without the hall's
  // routing, while the system runs its own loop (moving or sizing the hall, a
  // popup menu): the abandoned login must mean the same there.
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  EXPECT_FALSE(DeliverUnrouted(dlg_.hwnd(), SC_CLOSE, protocol::kSyntheticMarker));
  EXPECT_EQ(g_boxesClosed, 0);  // no confirmation box came up
  EXPECT_EQ(dlg_.tabs()->model().Count(), 1u);
}

TEST_F(HallDlgTest, AnOrdinaryCloseDeliveredTheSameWayAsksToQuit) {
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  EXPECT_FALSE(DeliverUnrouted(dlg_.hwnd(), SC_CLOSE, 0));  // the box is closed unanswered
  EXPECT_EQ(g_boxesClosed, 1);
  EXPECT_EQ(dlg_.tabs()->model().Count(), 1u);
}

TEST_F(HallDlgTest, AnAbandonedFirstLoginThatBypassesTheRoutingEndsTheHall) {
  EXPECT_TRUE(DeliverUnrouted(dlg_.hwnd(), SC_CLOSE, protocol::kSyntheticMarker));
  EXPECT_EQ(g_boxesClosed, 0);
}

TEST_F(HallDlgTest, ClosingBeforeAnyGameRunsEndsTheGameAndTheHall) {
  MSG msg{dlg_.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0};
  EXPECT_TRUE(dlg_.PreTranslateMessage(msg));
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  fw::UniqueHandle h(::OpenProcess(SYNCHRONIZE, FALSE, gamePid_));
  EXPECT_TRUE(!h || ::WaitForSingleObject(h.get(), 5000) == WAIT_OBJECT_0);
}

TEST_F(HallDlgTest, AFirstGameThatDiesBeforeItsFrameEndsTheHall) {
  fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gamePid_));
  ASSERT_TRUE(h);
  ::TerminateProcess(h.get(), 1);
  ::WaitForSingleObject(h.get(), 5000);
  MSG m;
  bool quit = false;
  for (int i = 0; i < 60 && !quit; ++i) {  // the poll runs every half second
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) quit = true;
      else ::DispatchMessageW(&m);
    }
    ::Sleep(50);
  }
  EXPECT_TRUE(quit);
}

// A second frame in this process, so that the hall has two tabs to switch between.
class LocalFrame {
 public:
  LocalFrame() {
    hwnd_ = ::CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"local frame", WS_POPUP, 0, 0, 50, 50, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
  }
  ~LocalFrame() {
    if (hwnd_) ::DestroyWindow(hwnd_);
  }
  HWND hwnd() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

// Holds Ctrl (or not) in this thread's key state, which is where the hall reads
// the modifiers of a key message from.
void HoldCtrl(bool held) {
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = held ? 0x80 : 0;
  keys[VK_LCONTROL] = held ? 0x80 : 0;
  ::SetKeyboardState(keys);
}

TEST_F(HallDlgTest, TheKeyboardHookLivesAsLongAsTheHall) {
  EXPECT_TRUE(dlg_.keyboardHook().installed());
  dlg_.ShutdownHall();
  EXPECT_FALSE(dlg_.keyboardHook().installed());
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(HallDlgTest, TheSwitchKeyMovesToTheNextTabAndIsConsumed) {
  LocalFrame second;
  ASSERT_TRUE(second.hwnd());
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(second.hwnd()), 0);
  ASSERT_EQ(dlg_.tabs()->model().Count(), 2u);
  ASSERT_EQ(dlg_.tabs()->model().Selected(), 1u);
  // The default switch key, Ctrl+Tab, unless this runner's folder says otherwise.
  const protocol::HotkeySetting key = dlg_.switchKey();
  ASSERT_GT(key.vk, 0);
  const bool needsCtrl = (key.modifiers & protocol::kModCtrl) != 0;
  ASSERT_EQ(key.modifiers & ~protocol::kModCtrl, 0) << "the test holds Ctrl only";

  struct Case {
    const char* name;
    UINT message;
    LPARAM lParam;
    bool ctrl;
    bool switches;
  };
  const Case cases[] = {
      {"key-down", WM_KEYDOWN, 0x000F0001, needsCtrl, true},
      {"system key-down", WM_SYSKEYDOWN, 0x200F0001, needsCtrl, true},
      {"marked as made by the system", WM_KEYDOWN, protocol::kSyntheticMarker, needsCtrl, false},
      {"other modifiers", WM_KEYDOWN, 0x000F0001, !needsCtrl, false},
      {"key-up", WM_KEYUP, static_cast<LPARAM>(0xC00F0001), needsCtrl, false},
  };
  for (const Case& c : cases) {
    HoldCtrl(c.ctrl);
    const size_t before = dlg_.tabs()->model().Selected();
    MSG msg{dlg_.hwnd(), c.message, static_cast<WPARAM>(key.vk), c.lParam};
    const bool consumed = dlg_.PreTranslateMessage(msg);
    const size_t after = dlg_.tabs()->model().Selected();
    EXPECT_EQ(after != before, c.switches) << c.name;
    if (c.switches) {
      EXPECT_TRUE(consumed) << c.name;
      // The other frame is the one shown now.
      EXPECT_TRUE(::IsWindowVisible(dlg_.tabs()->FrameOf(after))) << c.name;
      EXPECT_FALSE(::IsWindowVisible(dlg_.tabs()->FrameOf(before))) << c.name;
    }
  }
  HoldCtrl(false);
}

TEST_F(HallDlgTest, TheAddAccountLabelDropsTheDialogDownUnderItsRightEdge) {
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  const HWND label = ::GetDlgItem(dlg_.hwnd(), IDC_HALL_ADD_ACCOUNT);
  ASSERT_TRUE(label);
  EXPECT_FALSE(dlg_.addAccountDialog().hwnd());  // created on first use only
  ::SendMessageW(dlg_.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_HALL_ADD_ACCOUNT, STN_CLICKED),
                 reinterpret_cast<LPARAM>(label));
  const HWND drop = dlg_.addAccountDialog().hwnd();
  ASSERT_TRUE(drop);
  EXPECT_TRUE(::IsWindowVisible(drop));
  EXPECT_EQ(::GetWindow(drop, GW_OWNER), dlg_.hwnd());
  RECT link{}, placed{};
  ::GetWindowRect(label, &link);
  ::GetWindowRect(drop, &placed);
  EXPECT_EQ(placed.right, link.right);
  EXPECT_EQ(placed.top, link.bottom);
  const SIZE size{placed.right - placed.left, placed.bottom - placed.top};
  EXPECT_GT(size.cx, 100);

  // Opened again after the hall moved: the same window, the same size, under the label again.
  ::ShowWindow(drop, SW_HIDE);
  ::SendMessageW(dlg_.hwnd(), WM_SYSCOMMAND, SC_RESTORE, 0);
  ::SetWindowPos(dlg_.hwnd(), nullptr, 40, 60, 900, 500, SWP_NOZORDER);
  ::SendMessageW(dlg_.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_HALL_ADD_ACCOUNT, STN_CLICKED),
                 reinterpret_cast<LPARAM>(label));
  EXPECT_EQ(dlg_.addAccountDialog().hwnd(), drop);
  ::GetWindowRect(label, &link);
  ::GetWindowRect(drop, &placed);
  EXPECT_EQ(placed.right, link.right);
  EXPECT_EQ(placed.top, link.bottom);
  EXPECT_EQ(placed.right - placed.left, size.cx);
  EXPECT_EQ(placed.bottom - placed.top, size.cy);
  EXPECT_TRUE(::IsWindowVisible(drop));
}

TEST_F(HallDlgTest, TheAddAccountAnswerComesBackAsANewLoginRequest) {
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  const HWND label = ::GetDlgItem(dlg_.hwnd(), IDC_HALL_ADD_ACCOUNT);
  ::SendMessageW(dlg_.hwnd(), WM_COMMAND, MAKEWPARAM(IDC_HALL_ADD_ACCOUNT, STN_CLICKED),
                 reinterpret_cast<LPARAM>(label));
  const HWND drop = dlg_.addAccountDialog().hwnd();
  ASSERT_TRUE(drop);
  const size_t before = dlg_.tabs()->model().PendingProcesses().size();
  ::SendMessageW(drop, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // "是": a new tab here
  MSG m;
  for (int i = 0; i < 20; ++i) {
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
    if (dlg_.tabs()->model().PendingProcesses().size() > before) break;
    ::Sleep(20);
  }
  const auto pending = dlg_.tabs()->model().PendingProcesses();
  ASSERT_EQ(pending.size(), before + 1);
  EXPECT_FALSE(::IsWindowVisible(drop));
  fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pending.back()));
  if (h) {
    ::TerminateProcess(h.get(), 0);
    ::WaitForSingleObject(h.get(), 5000);
  }
}

}  // namespace
}  // namespace verev::hall
