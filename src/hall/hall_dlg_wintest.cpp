// The hall window from its real template and skins, with echo_window.exe in the
// part of each game process.
#include "hall/hall_dlg_win.h"

#include <gtest/gtest.h>

#include <string>

#include "hall/hall_messages.h"

namespace verev::hall {
namespace {

// find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, which leaves just
// the bare name.
std::wstring Beside(const wchar_t* name) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// The process id to look for and the first visible top-level window found for it.
struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindVisible(HWND h, LPARAM lp) {
  auto* q = reinterpret_cast<Search*>(lp);
  DWORD p = 0;
  ::GetWindowThreadProcessId(h, &p);
  // Windows of other processes and hidden windows are skipped; the first match stops the
  // enumeration.
  if (p != q->pid || !::IsWindowVisible(h)) return TRUE;
  q->found = h;
  return FALSE;
}

// Tries up to 100 times, 50 ms apart, so a game has about five seconds to show a window; returns
// null if it never does.
HWND VisibleWindowOf(DWORD pid) {
  Search s{pid, nullptr};
  for (int i = 0; i < 100 && !s.found; ++i) {
    ::EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&s));
    if (!s.found) ::Sleep(50);
  }
  return s.found;
}

class HallDlgTest : public ::testing::Test {
 protected:
  // Creating the dialog runs OnInitDialog, which starts one game process. The tests use that
  // game's visible window as the sender and frame.
  void SetUp() override {
    ASSERT_TRUE(dlg_.Create(nullptr));
    ASSERT_TRUE(dlg_.tabs());
    const auto pending = dlg_.tabs()->model().PendingProcesses();
    ASSERT_EQ(pending.size(), 1u);  // the first game process starts with the hall
    gamePid_ = pending[0];
    game_ = VisibleWindowOf(gamePid_);
    ASSERT_TRUE(game_);
  }
  void TearDown() override {
    // The game is ended and waited for before the hall is destroyed. The queue is then drained,
    // WM_QUIT included, so nothing carries over into the next test.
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
    COPYDATASTRUCT cds{};
    // Size in bytes of the UTF-16 text including its terminator; for three characters, (3 + 1) * 2
    // = 8.
    cds.cbData = static_cast<DWORD>((record.size() + 1) * 2);
    cds.lpData = const_cast<char16_t*>(record.c_str());
    return ::SendMessageW(dlg_.hwnd(), WM_COPYDATA, reinterpret_cast<WPARAM>(game_),
                          reinterpret_cast<LPARAM>(&cds));
  }
  SIZE WindowSize() const {
    RECT r{};
    ::GetWindowRect(dlg_.hwnd(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }

  CTollane3Dlg dlg_{Beside(L"echo_window.exe")};
  DWORD gamePid_ = 0;
  HWND game_ = nullptr;
};

// The first record is accepted and the same record again is refused, and only the frame's arrival
// makes the tab. 672 is one tab width of 189 plus the 483 beside the tabs, and 260 is the minimum
// height, so a 100×100 request is raised to 672×260.
TEST_F(HallDlgTest, StartsTinyAndGrowsWithItsFirstTab) {
  EXPECT_EQ(WindowSize().cx, 1);
  EXPECT_EQ(WindowSize().cy, 1);
  EXPECT_EQ(SendRecord(u"1服-一区-alice"), TRUE);
  EXPECT_EQ(SendRecord(u"1服-一区-alice"), FALSE);
  ::SendMessageW(dlg_.hwnd(), WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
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
  // 114 matches the hide button's offset in LayoutTitleControls.
  EXPECT_EQ(hide.left, client.right - 114);
}

TEST_F(HallDlgTest, HitTestOverTheCloseBoxHoversIt) {
  ::SendMessageW(dlg_.hwnd(), WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  // This client point is expected to fall on the first tab's close box.
  POINT pt{300, 10};
  ::ClientToScreen(dlg_.hwnd(), &pt);
  // Leave tracking looks at where the cursor really is, so it must be there.
  ::SetCursorPos(pt.x, pt.y);
  // Sent for its effect on the strip's hover state; the result is printed only if the test fails.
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
  ::SendMessageW(dlg_.hwnd(), WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  // The marker in lParam sets this close apart from one made by the player.
  MSG msg{dlg_.hwnd(), WM_SYSCOMMAND, SC_CLOSE, kSyntheticMarker};
  EXPECT_TRUE(dlg_.PreTranslateMessage(msg));  // consumed, no confirmation box
  MSG quit;
  // No WM_QUIT may be queued.
  EXPECT_FALSE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(HallDlgTest, ClosingBeforeAnyGameRunsEndsTheGameAndTheHall) {
  // A plain close (lParam 0) with no frame yet ends the hall without a question.
  MSG msg{dlg_.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0};
  EXPECT_TRUE(dlg_.PreTranslateMessage(msg));
  MSG quit;
  EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  fw::UniqueHandle h(::OpenProcess(SYNCHRONIZE, FALSE, gamePid_));
  // Either the game is already gone and cannot be opened, or it must end within five seconds.
  EXPECT_TRUE(!h || ::WaitForSingleObject(h.get(), 5000) == WAIT_OBJECT_0);
}

// Messages are pumped by hand here so the poll timer can fire and its WM_QUIT can be seen.
TEST_F(HallDlgTest, AFirstGameThatDiesBeforeItsFrameEndsTheHall) {
  fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gamePid_));
  ASSERT_TRUE(h);
  ::TerminateProcess(h.get(), 1);
  ::WaitForSingleObject(h.get(), 5000);
  MSG m;
  bool quit = false;
  // 60 rounds of at least 50 ms give the poll about three seconds.
  for (int i = 0; i < 60 && !quit; ++i) {  // the poll runs every half second
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) quit = true;
      else ::DispatchMessageW(&m);
    }
    ::Sleep(50);
  }
  EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace verev::hall
