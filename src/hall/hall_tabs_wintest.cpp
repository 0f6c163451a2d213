// Game processes for real: echo_window.exe plays a game process (it shows a
// window and closes on SC_CLOSE). The test plays the game side of the talk by
// naming that process's window as the sender of each account record.
#include "hall/hall_tabs_win.h"
#include "protocol/account_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "hall/hall_layout.h"
#include "protocol/tab_area.h"
#include "hall/hall_testing_win.h"

namespace verev::hall {
namespace {

using test_support::BesideThisProgram;

bool ProcessEnds(DWORD pid, DWORD ms) {
  fw::UniqueHandle h(::OpenProcess(SYNCHRONIZE, FALSE, pid));
  return !h || ::WaitForSingleObject(h.get(), ms) == WAIT_OBJECT_0;
}

class HallTabsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring echo = BesideThisProgram(L"echo_window.exe");
    if (::GetFileAttributesW(echo.c_str()) == INVALID_FILE_ATTRIBUTES)
      GTEST_FAIL() << "echo_window.exe must be built beside this program";
    hall_ = ::CreateWindowExW(0, L"STATIC", L"hall", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(hall_);
    tabs_ = std::make_unique<HallTabs>(hall_, echo);
  }
  void TearDown() override {
    for (DWORD pid : started_) {
      fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
      if (h) {
        ::TerminateProcess(h.get(), 0);
        ::WaitForSingleObject(h.get(), 5000);
      }
    }
    tabs_.reset();
    if (hall_) ::DestroyWindow(hall_);
  }

  // Starts a game process and returns its window.
  HWND StartGame() {
    if (!tabs_->StartTabProcess()) return nullptr;
    const DWORD pid = tabs_->model().PendingProcesses().back();
    started_.push_back(pid);
    return test_support::WaitForVisibleWindowOf(pid);
  }

  BOOL SendRecord(HWND sender, const std::u16string& record) {
    std::vector<std::uint8_t> bytes = protocol::AccountRecordBytes(record);
    COPYDATASTRUCT cds{};
    cds.cbData = static_cast<DWORD>(bytes.size());
    cds.lpData = bytes.data();
    return tabs_->OnCopyData(reinterpret_cast<WPARAM>(sender), &cds);
  }

  bool PollUntil(bool (*done)(const TabModel&), bool* idle = nullptr) {
    for (int i = 0; i < 100; ++i) {
      const bool nothingLeft = tabs_->PollProcesses();
      if (idle) *idle = nothingLeft;
      if (done(tabs_->model())) return true;
      ::Sleep(50);
    }
    return false;
  }

  HWND hall_ = nullptr;
  std::unique_ptr<HallTabs> tabs_;
  std::vector<DWORD> started_;
};

TEST_F(HallTabsTest, FramesTakeTheRecordsOfTheirOwnProcesses) {
  HWND a = StartGame();
  HWND b = StartGame();
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SendRecord(b, u"2服-一区-bob"));
  EXPECT_TRUE(SendRecord(a, u"1服-一区-alice"));
  EXPECT_FALSE(SendRecord(b, u"1服-一区-alice"));

  tabs_->AddFrame(a, nullptr);
  tabs_->AddFrame(b, nullptr);
  ASSERT_EQ(tabs_->model().Count(), 2u);
  EXPECT_EQ(tabs_->model().Caption(0), u"1服-一区-alice");
  EXPECT_EQ(tabs_->model().Caption(1), u"2服-一区-bob");
  EXPECT_FALSE(tabs_->model().HasPending());

  // The newest frame is selected and the others hidden; a frame shows itself
  // once its page has loaded, and from then on the hall places it.
  EXPECT_EQ(tabs_->model().Selected(), 1u);
  EXPECT_FALSE(::IsWindowVisible(a));
  tabs_->ShowSelected(nullptr);
  EXPECT_TRUE(::IsWindowVisible(b));
  EXPECT_FALSE(::IsWindowVisible(a));
  RECT r{};
  ::GetWindowRect(b, &r);
  const Rect area = protocol::TabArea({0, 0, 800, 600});
  EXPECT_EQ(r.left, area.left);
  EXPECT_EQ(r.top, area.top);
  EXPECT_EQ(r.right, area.right);
  EXPECT_EQ(r.bottom, area.bottom);
}

TEST_F(HallTabsTest, AGameThatEndsBeforeItsFrameGivesItsAccountBack) {
  HWND a = StartGame();
  ASSERT_TRUE(a);
  ASSERT_TRUE(SendRecord(a, u"1服-一区-alice"));
  const DWORD pid = started_.back();
  fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE, FALSE, pid));
  ASSERT_TRUE(h);
  ::TerminateProcess(h.get(), 3);
  bool idle = false;
  EXPECT_TRUE(PollUntil([](const TabModel& m) { return !m.HasPending(); }, &idle));
  EXPECT_TRUE(idle);  // nothing left: the hall would end

  HWND again = StartGame();
  ASSERT_TRUE(again);
  EXPECT_TRUE(SendRecord(again, u"1服-一区-alice"));
}

TEST_F(HallTabsTest, ALivingGameStillHoldsItsAccount) {
  HWND a = StartGame();
  ASSERT_TRUE(a);
  ASSERT_TRUE(SendRecord(a, u"1服-一区-alice"));
  EXPECT_FALSE(tabs_->PollProcesses());
  HWND b = StartGame();
  ASSERT_TRUE(b);
  EXPECT_FALSE(SendRecord(b, u"1服-一区-alice"));
}

TEST_F(HallTabsTest, ClosingATabClosesItsGameAndShowsTheNext) {
  HWND a = StartGame();
  HWND b = StartGame();
  ASSERT_TRUE(a && b);
  SendRecord(a, u"a");
  SendRecord(b, u"b");
  tabs_->AddFrame(a, nullptr);
  tabs_->AddFrame(b, nullptr);
  ASSERT_TRUE(tabs_->model().Select(0));
  tabs_->CloseTab(0, nullptr);
  EXPECT_TRUE(ProcessEnds(started_[0], 5000));  // it got SC_CLOSE and closed
  ASSERT_EQ(tabs_->model().Count(), 1u);
  EXPECT_EQ(tabs_->FrameOf(0), b);
  EXPECT_EQ(tabs_->model().Caption(0), u"b");
  EXPECT_TRUE(::IsWindowVisible(b));
  // Its account is free again.
  HWND c = StartGame();
  ASSERT_TRUE(c);
  EXPECT_TRUE(SendRecord(c, u"a"));
}

// A game's frame is a visible child of the hall; taken out of it while still
// visible, it would show on the desktop until its process has closed it.
TEST_F(HallTabsTest, AClosedTabsFrameIsHiddenBeforeItLeavesTheHall) {
  HWND a = StartGame();
  ASSERT_TRUE(a);
  tabs_->AddFrame(a, nullptr);
  HWND frame = ::CreateWindowExW(0, L"STATIC", L"frame", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, hall_, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(frame);
  tabs_->AddFrame(frame, nullptr);
  tabs_->ShowSelected(nullptr);
  ASSERT_TRUE(::IsWindowVisible(frame));
  tabs_->CloseTab(1, nullptr);
  EXPECT_NE(::GetAncestor(frame, GA_PARENT), hall_);
  EXPECT_FALSE(::IsWindowVisible(frame));
  ::DestroyWindow(frame);
}

// Frames of this thread: ShowWindow and MoveWindow reach them at once, so the
// order they see is the order of the hall's calls.
std::vector<std::wstring>* g_frameEvents = nullptr;

LRESULT CALLBACK RecordingFrameProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  wchar_t name[16] = {};
  ::GetWindowTextW(h, name, 16);
  if (g_frameEvents && msg == WM_SHOWWINDOW) g_frameEvents->push_back((wp ? L"show " : L"hide ") + std::wstring(name));
  if (g_frameEvents && msg == WM_WINDOWPOSCHANGING) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
      g_frameEvents->push_back(L"place " + std::wstring(name));
  }
  return ::DefWindowProcW(h, msg, wp, lp);
}

TEST_F(HallTabsTest, ASwitchShowsTheNewFrameFirstAndTouchesNoFrameWithoutNeed) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RecordingFrameProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VerevRecordingFrame";
  ::RegisterClassW(&wc);
  std::vector<HWND> frames;
  for (const wchar_t* name : {L"a", L"b", L"c"}) {
    frames.push_back(::CreateWindowExW(0, wc.lpszClassName, name, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       wc.hInstance, nullptr));
    ASSERT_TRUE(frames.back());
    ASSERT_TRUE(SendRecord(frames.back(), u"record " + std::u16string(1, char16_t(name[0]))));
    tabs_->AddFrame(frames.back(), nullptr);
  }
  std::vector<std::wstring> events;
  g_frameEvents = &events;
  tabs_->ShowTabWindow(frames[0], nullptr);
  tabs_->ShowTabWindow(frames[2], nullptr);
  tabs_->ShowTabWindow(frames[0], nullptr);  // placed already
  g_frameEvents = nullptr;
  const std::vector<std::wstring> expected{L"place a", L"show a",                // the first time it is moved
                                           L"place c", L"show c", L"hide a",     // b, hidden, is left alone
                                           L"show a",  L"hide c"};
  EXPECT_EQ(events, expected);
  for (HWND f : frames) ::DestroyWindow(f);
}

// Games started faster than their frames came: the fourth frame has no tab.
TEST_F(HallTabsTest, AFrameBeyondTheLastTabIsClosedAndNeverShown) {
  std::vector<HWND> games;
  for (int i = 0; i < 4; ++i) {
    games.push_back(StartGame());
    ASSERT_TRUE(games.back());
    ASSERT_TRUE(SendRecord(games.back(), u"rec" + std::u16string(1, char16_t(u'0' + i))));
  }
  for (HWND g : games) tabs_->AddFrame(g, nullptr);
  ASSERT_EQ(tabs_->model().Count(), 3u);
  EXPECT_EQ(tabs_->model().Selected(), 2u);
  EXPECT_FALSE(::IsWindowVisible(games[3]));
  EXPECT_TRUE(ProcessEnds(started_[3], 5000));  // it got SC_CLOSE and closed
  // Its process was still watched, so its account is given back.
  EXPECT_TRUE(PollUntil([](const TabModel& m) { return !m.HasPending(); }));
}

TEST_F(HallTabsTest, EndingAllGamesEndsTabsAndGamesStillAtTheirLogin) {
  HWND a = StartGame();
  HWND b = StartGame();
  ASSERT_TRUE(a && b);
  tabs_->AddFrame(a, nullptr);
  tabs_->EndAllGames();
  EXPECT_TRUE(ProcessEnds(started_[0], 5000));
  EXPECT_TRUE(ProcessEnds(started_[1], 5000));
}

}  // namespace
}  // namespace verev::hall
