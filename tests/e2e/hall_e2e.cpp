// The hall as the player meets it: verev.exe started as a shortcut start
// ("/EfVintroD") from a test installation whose platform.ini names
// fake_game_tab.exe as the program of every tab (TestGameProgram), so each tab
// is a stand-in game process that does, on request, what a real one does:
// register its account record, announce its frame, give up its login. One test
// starts a real installed copy (role 3) and looks at the real game process it
// starts.
#include <windows.h>

#include <gtest/gtest.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "game/game_test_seam.h"
#include "hall/hall_test_seam.h"
#include "res/resource.h"
#include "test_install.h"
#include "windriver.h"

namespace verev::e2e {
namespace {

using driver::Process;
using driver::WaitUntil;

constexpr UINT kFrameReady = WM_USER + 2;
constexpr UINT kNewLogin = WM_USER + 6;
constexpr UINT kReloadKeys = WM_USER + 4;
constexpr LPARAM kMarker = 6173;
constexpr wchar_t kCaption[] = L"Vintro - Caldrevan";
constexpr wchar_t kFakeClass[] = L"VerevFakeGameTab";
constexpr DWORD kStartMs = 15000;
constexpr DWORD kEventMs = 5000;

// Commands of fake_game_tab.exe (WM_COPYDATA dwData).
constexpr ULONG_PTR kSendRecord = 1, kAnnounce = 2, kAbandon = 3, kPageLoaded = 4, kFloatForPicture = 5;
constexpr int kFakeLogId = 1002;
constexpr int kFakeCommandLineId = 1001;
constexpr DWORD kClosedByHall = 42;

// The buttons of the skinned message box: the first is Yes (or OK), the second No.
constexpr int kYesButton = 5000, kNoButton = 5001, kOkButton = 5000;
constexpr int kAddAccountQuestionId = 1023;  // the add-account drop-down's question

// Strip geometry of the hall, client coordinates.
POINT TabBody(int i) { return {120 + 189 * i + 60, 14}; }
POINT CloseBox(int i) { return {296 + 189 * i + 6, 9}; }

struct FakeTab {
  HWND window = nullptr;
  DWORD pid = 0;
  std::shared_ptr<driver::Handle> process;

  bool Visible() const { return IsWindowVisible(window) != FALSE; }
  std::wstring Log() const { return driver::WindowText(driver::ChildById(window, kFakeLogId)); }
  std::optional<DWORD> ExitCode() const {
    DWORD code = 0;
    if (!process || !GetExitCodeProcess(process->Get(), &code) || code == STILL_ACTIVE) return std::nullopt;
    return code;
  }
  bool WaitForExit(DWORD ms) const {
    return process && WaitForSingleObject(process->Get(), ms) == WAIT_OBJECT_0;
  }
};

RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

SIZE WindowSize(HWND h) {
  const RECT r = WindowRect(h);
  return {r.right - r.left, r.bottom - r.top};
}

// Whether the hall's tray icon exists: the shell accepts a change only for an
// icon it holds.
bool TrayIconPresent(HWND hall) {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof nid;
  nid.hWnd = hall;
  nid.uID = 1;
  nid.uFlags = NIF_TIP;
  lstrcpynW(nid.szTip, kCaption, ARRAYSIZE(nid.szTip));
  return Shell_NotifyIconW(NIM_MODIFY, &nid) != FALSE;
}

long long Qpc() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double QpcMs(long long ticks) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return 1000.0 * static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

// The "shown qpc=N" values a fake has logged, in order.
std::vector<long long> ShownTimes(const std::wstring& log) {
  std::vector<long long> out;
  for (size_t at = log.find(L"shown qpc="); at != std::wstring::npos; at = log.find(L"shown qpc=", at + 1))
    out.push_back(std::wcstoll(log.c_str() + at + 10, nullptr, 10));
  return out;
}

class HallE2e : public ::testing::Test {
 protected:
  // Starts the hall; `switchKey` is the stored switch key ("modifiers,key").
  void StartHall(const std::wstring& switchKey = L"0,119") {
    install_.emplace(InstallOptions{
        .platform = {{L"TestGameProgram", driver::BesideThisExe(L"fake_game_tab.exe")}}});
    ASSERT_TRUE(install_->ok());
    ASSERT_TRUE(WritePrivateProfileStringW(L"EfVintro", L"AltWndKey", switchKey.c_str(),
                                           install_->File(L"Statistic.ini").c_str()));
    verev_ = Process::Start(install_->exe(), L"/EfVintroD");
    ASSERT_TRUE(verev_);
    hall_ = verev_->WaitForWindow({.className = L"#32770", .processId = verev_->Id()}, kStartMs);
    ASSERT_TRUE(hall_) << "no hall window";
    first_ = WaitForNewFake();
    ASSERT_TRUE(first_.window) << "the hall started no game process";
  }

  void TearDown() override {
    if (verev_) verev_->Terminate();
    for (FakeTab& f : fakes_)
      if (f.process) TerminateProcess(f.process->Get(), 0);
    for (FakeTab& f : fakes_) f.WaitForExit(2000);
    verev_.reset();
  }

  FakeTab WaitForNewFake() {
    FakeTab found;
    WaitUntil(
        [&] {
          for (HWND h : driver::FindTopWindows({.className = kFakeClass})) {
            const bool known = std::any_of(fakes_.begin(), fakes_.end(), [&](const FakeTab& f) { return f.window == h; });
            if (known) continue;
            found.window = h;
            found.pid = driver::WindowProcessId(h);
            found.process = std::make_shared<driver::Handle>(
                OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, found.pid));
            return true;
          }
          return false;
        },
        kStartMs);
    if (found.window) fakes_.push_back(found);
    return found;
  }

  std::optional<LRESULT> Command(const FakeTab& fake, ULONG_PTR command, const std::wstring& text = {}) {
    return driver::SendCopyData(fake.window, {.tag = command, .text = text});
  }

  // What the hall answered to the fake's account record: 1 accepted, 0 refused.
  LRESULT Register(const FakeTab& fake, const std::wstring& record) {
    return Command(fake, kSendRecord, record).value_or(-1);
  }

  // The fake announces its frame; once the hall has taken it, its page "loads".
  // The hall handles posted messages in order, so a reload request posted after
  // the announcement reaches this frame only once the frame is a tab.
  void Announce(const FakeTab& fake) {
    ASSERT_EQ(Command(fake, kAnnounce, L"0"), 1);
    ASSERT_NO_FATAL_FAILURE(Settle(fake)) << "the hall did not take the frame";
    ASSERT_EQ(Command(fake, kPageLoaded), 1);
  }

  // A later marker: the hall handles posted messages in order and passes a reload
  // request on to its frames behind whatever it posted them before. Once the tab
  // `fake` has logged it, what came earlier has been handled.
  void Settle(const FakeTab& fake) {
    const size_t reloads = Count(fake.Log(), L"reloadkeys");
    ASSERT_TRUE(driver::Post(hall_, kReloadKeys, 0, 0));
    ASSERT_TRUE(WaitUntil([&] { return Count(fake.Log(), L"reloadkeys") > reloads; }, kEventMs))
        << "the reload request did not reach the tab";
  }

  // The hall passes its sound state on to the tabs on a timer: once `fake` has had
  // two more of those, the state has been passed on since whatever came before.
  void WaitForTwoMuteRelays(const FakeTab& fake) {
    const auto relays = [&] {
      return std::wcstol(driver::WindowText(driver::ChildById(fake.window, 1003)).c_str(), nullptr, 10);
    };
    const long before = relays();
    ASSERT_TRUE(WaitUntil([&] { return relays() >= before + 2; }, kEventMs)) << "the sound state is not passed on";
  }

  static size_t Count(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  // A new game process (the first one, or one asked for like the add-account
  // dialog does), logged in with `record` and shown as the newest tab.
  FakeTab OpenTab(const std::wstring& record) {
    FakeTab fake;
    if (!firstUsed_) {
      fake = first_;
      firstUsed_ = true;
    } else {
      EXPECT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
      fake = WaitForNewFake();
    }
    EXPECT_TRUE(fake.window);
    if (!fake.window) return fake;
    EXPECT_EQ(Register(fake, record), 1) << "record refused";
    Announce(fake);
    return fake;
  }

  // Whether tab `shown` is the one frame of `tabs` that is visible.
  static bool OnlyVisible(const std::vector<FakeTab>& tabs, size_t shown) {
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i].Visible() != (i == shown)) return false;
    return true;
  }

  // Three tabs, for the benchmarks; the last one shown.
  std::vector<FakeTab> OpenThreeTabs() {
    std::vector<FakeTab> tabs;
    for (const wchar_t* record : {L"1服-一区-alice", L"1服-一区-bob", L"2服-二区-carol"}) {
      tabs.push_back(OpenTab(record));
      if (!tabs.back().window) return {};
    }
    return tabs;
  }

  // The notice popup, which the hall makes once, 5 s after its first tab, and
  // keeps: benchmarks wait for it, so that it is not made while they measure.
  bool WaitForNoticePopup() {
    return WaitUntil(
        [&] {
          for (HWND h : driver::FindTopWindows({.className = L"#32770", .processId = verev_->Id()}))
            if (h != hall_ && GetWindow(h, GW_OWNER) == hall_) return true;
          return false;
        },
        15000);
  }

  // The hall's question box (a skinned message box of the hall's process).
  HWND WaitForQuestion(DWORD ms = kEventMs) {
    HWND box = nullptr;
    WaitUntil(
        [&] {
          for (HWND h : driver::FindTopWindows({.title = kCaption, .processId = verev_->Id(), .visibleOnly = true}))
            if (h != hall_) box = h;
          return box != nullptr;
        },
        ms);
    return box;
  }

  bool HallAnswers() { return driver::Send(hall_, WM_NULL, 0, 0, 2000).has_value(); }

  std::optional<TestInstall> install_;
  std::optional<Process> verev_;
  HWND hall_ = nullptr;
  FakeTab first_;
  bool firstUsed_ = false;
  std::vector<FakeTab> fakes_;
};

TEST_F(HallE2e, TheFirstGameIsStartedWithTheHallsHandleAndTabIndexZero) {
  StartHall();
  std::wstring line;
  WaitUntil([&] { return !(line = driver::WindowText(driver::ChildById(first_.window, kFakeCommandLineId))).empty(); },
            kEventMs);
  const std::wstring expected = L"\"" + driver::BesideThisExe(L"fake_game_tab.exe") + L"\" /newgm /" +
                                std::to_wstring(static_cast<long>(reinterpret_cast<intptr_t>(hall_))) + L" /0";
  EXPECT_EQ(line, expected);
  EXPECT_EQ(WindowSize(hall_).cx, 1);  // practically invisible until its first frame
  EXPECT_EQ(WindowSize(hall_).cy, 1);
}

TEST_F(HallE2e, RecordsOfTheSameAccountOnTheSameServerAreRefused) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab b = WaitForNewFake();
  ASSERT_TRUE(b.window);
  struct Case {
    const wchar_t* record;
    LRESULT answer;
  };
  // One process, several attempts, as a login page lets the player try again.
  const Case cases[] = {
      {L"1服-一区-alice", 0},  // held by tab 0
      {L"1服-一区-ALICE", 1},  // letter case makes another record
      {L"1服-一区-ALICE", 0},  // now held by this very process
      {L"2服-一区-alice", 1},  // another server; replaces this process's earlier record
  };
  for (const Case& c : cases) EXPECT_EQ(Register(b, c.record), c.answer) << std::string(c.record, c.record + 1);
  Announce(b);
  EXPECT_TRUE(b.Visible());
  EXPECT_FALSE(a.Visible());
  // The record b gave up by replacing it is free again.
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab c = WaitForNewFake();
  EXPECT_EQ(Register(c, L"1服-一区-ALICE"), 1);
  EXPECT_EQ(Register(c, L"2服-一区-alice"), 0);
}

TEST_F(HallE2e, TheFirstFrameMaximisesTheHallAndAddsTheTrayIcon) {
  StartHall();
  EXPECT_FALSE(TrayIconPresent(hall_));
  const FakeTab a = OpenTab(L"1服-一区-alice");
  // The skinned hall maximises itself by covering the work area.
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const RECT hall = WindowRect(hall_);
  EXPECT_EQ(hall.left, work.left);
  EXPECT_EQ(hall.top, work.top);
  EXPECT_EQ(hall.right, work.right);
  EXPECT_EQ(hall.bottom, work.bottom);
  EXPECT_TRUE(TrayIconPresent(hall_));
  // The frame sits in the tab area: 4 pixels in from the sides and the bottom, 30 from the top.
  RECT client{};
  GetClientRect(hall_, &client);
  RECT frame = WindowRect(a.window);
  MapWindowPoints(nullptr, hall_, reinterpret_cast<POINT*>(&frame), 2);
  EXPECT_EQ(frame.left, 4);
  EXPECT_EQ(frame.top, 30);
  EXPECT_EQ(frame.right, client.right - 4);
  EXPECT_EQ(frame.bottom, client.bottom - 4);
  // The mute relay reaches the tab: sound on.
  EXPECT_TRUE(WaitUntil([&] { return a.Log().find(L"mute 0") != std::wstring::npos; }, 2000)) << a.Log();
}

TEST_F(HallE2e, ClosingTheMiddleOfThreeTabsShiftsTheTabsAndShowsTheFormerThird) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  const FakeTab c = OpenTab(L"2服-二区-carol");
  ASSERT_TRUE(c.Visible());

  ASSERT_TRUE(driver::MouseClickAt(hall_, CloseBox(1)));
  const HWND box = WaitForQuestion();
  ASSERT_TRUE(box) << "no question before closing a tab";
  EXPECT_TRUE(driver::ClickById(box, kYesButton));

  EXPECT_TRUE(b.WaitForExit(kEventMs)) << "the closed tab's game did not end";
  EXPECT_EQ(b.ExitCode(), kClosedByHall);  // it was asked to close, not killed
  EXPECT_TRUE(WaitUntil([&] { return c.Visible(); }, kEventMs));
  EXPECT_FALSE(a.Visible());

  // The former third tab is tab 1 now: clicking tab 0 and then tab 1 brings it back.
  ASSERT_TRUE(driver::MouseClickAt(hall_, TabBody(0)));
  EXPECT_TRUE(WaitUntil([&] { return a.Visible() && !c.Visible(); }, kEventMs));
  ASSERT_TRUE(driver::MouseClickAt(hall_, TabBody(1)));
  EXPECT_TRUE(WaitUntil([&] { return c.Visible() && !a.Visible(); }, kEventMs));
  // There is no tab 2 any more: a click there selects nothing. A later click, on
  // tab 1's close box, asks a question; clicks are handled in order, so once it
  // is up the first click has been handled.
  ASSERT_TRUE(driver::MouseClickAt(hall_, TabBody(2)));
  ASSERT_TRUE(driver::MouseClickAt(hall_, CloseBox(1)));
  const HWND later = WaitForQuestion();
  ASSERT_TRUE(later) << "no question for the later click";
  EXPECT_TRUE(c.Visible());
  EXPECT_FALSE(a.Visible());
  EXPECT_TRUE(driver::ClickById(later, kNoButton));
  EXPECT_TRUE(driver::WaitForWindowGone(later, kEventMs));
  EXPECT_TRUE(HallAnswers());
}

TEST_F(HallE2e, AnsweringNoKeepsTheTab) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  ASSERT_TRUE(driver::MouseClickAt(hall_, CloseBox(0)));
  const HWND box = WaitForQuestion();
  ASSERT_TRUE(box);
  EXPECT_TRUE(driver::ClickById(box, kNoButton));
  EXPECT_TRUE(driver::WaitForWindowGone(box, kEventMs));
  // A tab's game asked to close ends at once; one that still takes a later
  // request from the hall was not asked.
  ASSERT_NO_FATAL_FAILURE(Settle(a));
  EXPECT_FALSE(a.WaitForExit(0));
  EXPECT_FALSE(b.WaitForExit(0));
}

TEST_F(HallE2e, AnAbandonedFirstLoginEndsTheHall) {
  StartHall();
  // No answer is expected: the hall may end the game at its login before the
  // game has replied to this command.
  Command(first_, kAbandon);
  EXPECT_TRUE(verev_->WaitForExit(kEventMs));
  EXPECT_EQ(verev_->ExitCode(), 0u);
}

TEST_F(HallE2e, AnAbandonedLaterLoginOnlyReleasesItsProcess) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab b = WaitForNewFake();
  ASSERT_TRUE(b.window);
  EXPECT_EQ(Register(b, L"1服-一区-bob"), 1);
  EXPECT_EQ(Command(b, kAbandon), 1);
  EXPECT_TRUE(b.WaitForExit(kEventMs));
  // The hall has handled what the abandoning process posted before a later request
  // of ours has reached the tab; a question would be up by then.
  ASSERT_NO_FATAL_FAILURE(Settle(a));
  EXPECT_EQ(WaitForQuestion(0), nullptr) << "an abandoned login asked to quit";
  EXPECT_TRUE(verev_->Running());
  EXPECT_TRUE(a.Visible());
  // What the abandoned process held is given back once the hall sees it gone.
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab c = WaitForNewFake();
  EXPECT_TRUE(WaitUntil([&] { return Register(c, L"1服-一区-bob") == 1; }, 3000));
}

TEST_F(HallE2e, AGameThatDiesAtItsLoginDoesNotLeaveTheHallDisabled) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab b = WaitForNewFake();
  ASSERT_TRUE(b.window);
  // What a login window modal over the hall does from its own process; dying
  // there, it never enables the hall again.
  EnableWindow(hall_, FALSE);
  ASSERT_TRUE(TerminateProcess(b.process->Get(), 1));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(hall_) != FALSE; }, 3000))
      << "the hall stayed disabled after the game at its login died";
  EXPECT_TRUE(verev_->Running());
  EXPECT_TRUE(a.Visible());
}

TEST_F(HallE2e, TwoTabsHoldTheHallAtLeast861By260) {
  StartHall();
  OpenTab(L"1服-一区-alice");
  OpenTab(L"1服-一区-bob");
  ShowWindow(hall_, SW_RESTORE);
  SetWindowPos(hall_, nullptr, 10, 10, 300, 100, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowSize(hall_).cx, 861);
  EXPECT_EQ(WindowSize(hall_).cy, 260);
  SetWindowPos(hall_, nullptr, 10, 10, 1000, 700, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(WindowSize(hall_).cx, 1000);
  EXPECT_EQ(WindowSize(hall_).cy, 700);
}

TEST_F(HallE2e, QuittingClosesEveryGameAndRemovesTheTrayIcon) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab pending = WaitForNewFake();  // still "at its login"
  ASSERT_TRUE(pending.window);
  ASSERT_TRUE(TrayIconPresent(hall_));

  ASSERT_TRUE(driver::Post(hall_, WM_SYSCOMMAND, SC_CLOSE, 0));
  const HWND box = WaitForQuestion();
  ASSERT_TRUE(box) << "quitting with tabs did not ask";
  EXPECT_TRUE(driver::ClickById(box, kYesButton));

  EXPECT_TRUE(verev_->WaitForExit(kEventMs));
  EXPECT_EQ(verev_->ExitCode(), 0u);
  for (const FakeTab* f : {&a, &b}) {
    EXPECT_TRUE(f->WaitForExit(kEventMs));
    EXPECT_EQ(f->ExitCode(), kClosedByHall) << "a tab's game was not asked to close";
  }
  EXPECT_TRUE(pending.WaitForExit(kEventMs));
  EXPECT_EQ(pending.ExitCode(), 0u);  // ended by the hall at its login
  EXPECT_FALSE(TrayIconPresent(hall_));
}

// An exception that escapes the hall ends the process with 1 after leaving a
// dump beside it, and neither a game nor the tray icon outlives it.
TEST_F(HallE2e, AnExceptionEscapingTheHallEndsItsGamesAndLeavesADump) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const FakeTab pending = WaitForNewFake();  // still "at its login"
  ASSERT_TRUE(pending.window);
  ASSERT_TRUE(TrayIconPresent(hall_));

  ASSERT_TRUE(driver::Post(hall_, RegisterWindowMessageW(L"verev.test.HallFault"), 0, 0));
  EXPECT_TRUE(verev_->WaitForExit(kEventMs));
  EXPECT_EQ(verev_->ExitCode(), 1u);
  EXPECT_TRUE(a.WaitForExit(kEventMs));
  EXPECT_EQ(a.ExitCode(), kClosedByHall) << "the tab's game was not asked to close";
  EXPECT_TRUE(pending.WaitForExit(kEventMs)) << "the game at its login outlived the hall";
  EXPECT_FALSE(TrayIconPresent(hall_));
  std::ifstream dump(std::filesystem::path(install_->File(L"verev.dmp")), std::ios::binary);
  char magic[4] = {};
  dump.read(magic, 4);
  EXPECT_EQ(std::string(magic, 4), "MDMP") << "no dump beside the program";
}

TEST_F(HallE2e, ATabWhoseGameIsGoneHangsNothing) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  const FakeTab c = OpenTab(L"1服-一区-carol");
  ASSERT_TRUE(TerminateProcess(b.process->Get(), 7));
  ASSERT_TRUE(b.WaitForExit(kEventMs));

  // Switching through the dead tab, clicking it and closing it all go on.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F8, 0x00420001));
  EXPECT_TRUE(WaitUntil([&] { return a.Visible(); }, kEventMs));
  ASSERT_TRUE(driver::MouseClickAt(hall_, TabBody(1)));
  EXPECT_TRUE(HallAnswers());
  ASSERT_TRUE(driver::MouseClickAt(hall_, CloseBox(1)));
  const HWND box = WaitForQuestion();
  ASSERT_TRUE(box);
  EXPECT_TRUE(driver::ClickById(box, kYesButton));
  EXPECT_TRUE(WaitUntil([&] { return c.Visible(); }, kEventMs));
  EXPECT_TRUE(HallAnswers());

  ASSERT_TRUE(driver::Post(hall_, WM_SYSCOMMAND, SC_CLOSE, 0));
  const HWND quit = WaitForQuestion();
  ASSERT_TRUE(quit);
  EXPECT_TRUE(driver::ClickById(quit, kYesButton));
  EXPECT_TRUE(verev_->WaitForExit(kEventMs));
  EXPECT_TRUE(a.WaitForExit(kEventMs));
  EXPECT_TRUE(c.WaitForExit(kEventMs));
}

// The boss and sound keys come through the hall's low-level hook from wherever
// they are typed; these are their defaults (F10, Ctrl+Q), as nothing is stored.
constexpr driver::KeyChord kBossKey{VK_F10, 0};
constexpr driver::KeyChord kSoundKey{'Q', driver::kCtrl};
constexpr UINT kTrayNotify = WM_USER + 1;

TEST_F(HallE2e, TheBossKeyHidesTheHallWithItsGamesAndRestoresIt) {
  StartHall();
  ASSERT_TRUE(driver::SendKey(kBossKey));  // no tab yet: nothing
  // The hook has passed the key on before SendKey returns; the reload request of
  // the tab's announcement comes after it.
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(IsWindowVisible(hall_));
  ASSERT_TRUE(a.Visible());
  ASSERT_TRUE(driver::SendKey(kBossKey));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hall_); }, kEventMs));
  EXPECT_FALSE(a.Visible());  // the frame is the hall's child
  EXPECT_TRUE(TrayIconPresent(hall_));
  ASSERT_TRUE(driver::SendKey(kBossKey));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(hall_) && a.Visible(); }, kEventMs));
  EXPECT_FALSE(IsIconic(hall_));
}

TEST_F(HallE2e, TheSoundKeyMutesAndUnmutesEveryTab) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  for (const FakeTab* f : {&a, &b})
    ASSERT_TRUE(WaitUntil([&] { return Count(f->Log(), L"mute 0") == 1; }, 2000)) << f->Log();
  ASSERT_TRUE(driver::SendKey(kSoundKey));
  for (const FakeTab* f : {&a, &b})
    EXPECT_TRUE(WaitUntil([&] { return Count(f->Log(), L"mute 1") == 1; }, 2000)) << f->Log();
  ASSERT_TRUE(driver::SendKey(kSoundKey));
  for (const FakeTab* f : {&a, &b})
    EXPECT_TRUE(WaitUntil([&] { return Count(f->Log(), L"mute 0") == 2; }, 2000)) << f->Log();
  ASSERT_TRUE(driver::SendKey({'Q', 0}));  // without Ctrl it is another key
  ASSERT_NO_FATAL_FAILURE(WaitForTwoMuteRelays(a));
  EXPECT_EQ(Count(a.Log(), L"mute 1"), 1u) << a.Log();
}

TEST_F(HallE2e, TheHideButtonHidesAndATrayLeftClickRestores) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  // The hall's own button: a game frame inside it has a control with the same id.
  ASSERT_TRUE(driver::ClickButton(GetDlgItem(hall_, 1001)));
  EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(hall_); }, kEventMs));
  ASSERT_TRUE(driver::Post(hall_, kTrayNotify, 1, WM_LBUTTONDOWN));  // only the release counts
  ASSERT_NO_FATAL_FAILURE(Settle(a));
  EXPECT_FALSE(IsWindowVisible(hall_));
  ASSERT_TRUE(driver::Post(hall_, kTrayNotify, 1, WM_LBUTTONUP));
  EXPECT_TRUE(WaitUntil([&] { return IsWindowVisible(hall_) && a.Visible(); }, kEventMs));
  EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == hall_; }, kEventMs)) << "restored behind";
  EXPECT_TRUE(HallAnswers());
}

TEST_F(HallE2e, QuitInTheTrayMenuEndsTheHallWithoutAsking) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  ASSERT_TRUE(driver::Post(hall_, kTrayNotify, 1, WM_RBUTTONUP));
  const HWND menu =
      driver::WaitForTopWindow({.className = L"#32768", .processId = verev_->Id(), .visibleOnly = true}, kEventMs);
  ASSERT_TRUE(menu) << "no tray menu";
  // The hall took the foreground for its menu: Up selects the last item, "退出".
  ASSERT_TRUE(driver::SendKey({VK_UP, 0}));
  ASSERT_TRUE(driver::SendKey({VK_RETURN, 0}));
  EXPECT_TRUE(verev_->WaitForExit(kEventMs)) << "the hall did not end";
  EXPECT_FALSE(WaitForQuestion(300)) << "quitting from the tray asked first";
  EXPECT_TRUE(a.WaitForExit(kEventMs));
  EXPECT_EQ(a.ExitCode(), kClosedByHall);
}

TEST_F(HallE2e, TheSwitchKeyCyclesTabsButNotWhenMarkedAsSynthetic) {
  StartHall();  // switch key F8 without modifiers, so a posted key carries everything
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  ASSERT_TRUE(b.Visible());
  ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F8, kMarker));
  ASSERT_NO_FATAL_FAILURE(Settle(b));
  EXPECT_TRUE(b.Visible()) << "a key marked as synthetic switched tabs";
  ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F8, 0x00420001));
  EXPECT_TRUE(WaitUntil([&] { return a.Visible() && !b.Visible(); }, kEventMs));
  ASSERT_TRUE(driver::Post(hall_, WM_SYSKEYDOWN, VK_F8, 0x20420001));
  EXPECT_TRUE(WaitUntil([&] { return b.Visible() && !a.Visible(); }, kEventMs));
  // F5 is not the switch key: it goes on to the page in front.
  ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F5, 0x003F0001));
  EXPECT_TRUE(WaitUntil([&] { return b.Log().find(L"key 0x74") != std::wstring::npos; }, kEventMs)) << b.Log();
}

TEST_F(HallE2e, ReloadedKeysAreReadAgainAndPassedToTheFrames) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const FakeTab b = OpenTab(L"1服-一区-bob");
  ASSERT_TRUE(WritePrivateProfileStringW(L"EfVintro", L"AltWndKey", L"0,118", install_->File(L"Statistic.ini").c_str()));
  const size_t before = Count(a.Log(), L"reloadkeys");
  ASSERT_TRUE(driver::Post(hall_, kReloadKeys, 0, 0));
  EXPECT_TRUE(WaitUntil([&] { return Count(a.Log(), L"reloadkeys") > before; }, kEventMs));
  ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F8, 0x00420001));  // the old key
  ASSERT_NO_FATAL_FAILURE(Settle(b));
  EXPECT_TRUE(b.Visible());
  ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F7, 0x00410001));  // the new one
  EXPECT_TRUE(WaitUntil([&] { return a.Visible() && !b.Visible(); }, kEventMs));
}

TEST_F(HallE2e, TheAddAccountLabelOpensTheDropDownAndItsYesStartsAGame) {
  StartHall();
  const FakeTab a = OpenTab(L"1服-一区-alice");
  const HWND label = driver::ChildById(hall_, 1005);
  ASSERT_TRUE(label);
  RECT link = WindowRect(label);
  POINT at{(link.right - link.left) / 2, (link.bottom - link.top) / 2};
  // The drop-down hides itself as soon as it loses activation. The new tab takes
  // the foreground; the hall handles that before a message posted later, so once
  // the tab has seen a reload request posted after it, its activation is over.
  // Should it still come late, the label is clicked once more.
  WaitUntil([&] { return GetForegroundWindow() == hall_; }, kEventMs);
  ASSERT_NO_FATAL_FAILURE(Settle(a));
  HWND drop = nullptr;
  const auto dropShown = [&] {
    for (HWND h : driver::FindTopWindows({.className = L"#32770", .processId = verev_->Id(), .visibleOnly = true}))
      // The notice popup is owned by the hall too; only the drop-down asks its question.
      if (h != hall_ && GetWindow(h, GW_OWNER) == hall_ && driver::ChildById(h, kAddAccountQuestionId)) drop = h;
    return drop != nullptr;
  };
  for (int attempt = 0; attempt < 2 && !drop; ++attempt) {
    ASSERT_TRUE(driver::MouseClickAt(label, at));
    WaitUntil(dropShown, kEventMs / 2);
  }
  ASSERT_TRUE(drop) << "no drop-down under the label";
  const RECT placed = WindowRect(drop);
  EXPECT_EQ(placed.right, link.right);
  EXPECT_EQ(placed.top, link.bottom);
  if (const char* holdFor = std::getenv("VEREV_HALL_HOLD_MS")) {  // time for a screenshot
    if (const char* ready = std::getenv("VEREV_HALL_READY")) std::ofstream(ready) << "ready\n";
    WaitUntil([] { return false; }, static_cast<DWORD>(std::atoi(holdFor)));
  }

  EXPECT_TRUE(driver::ClickById(drop, IDOK));  // "是": another tab in this hall
  const FakeTab next = WaitForNewFake();
  ASSERT_TRUE(next.window) << "no new game process";
  // The stand-in's window can be found a moment before it has written its line.
  std::wstring line;
  WaitUntil([&] { return !(line = driver::WindowText(driver::ChildById(next.window, kFakeCommandLineId))).empty(); },
            kEventMs);
  EXPECT_NE(line.find(L" /1"), std::wstring::npos) << "the new game is not tab 1: " << line;
}

TEST_F(HallE2e, AFourthTabIsRefusedWithAMessage) {
  StartHall();
  OpenTab(L"1服-一区-alice");
  OpenTab(L"1服-一区-bob");
  OpenTab(L"1服-一区-carol");
  const size_t before = fakes_.size();
  ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
  const HWND box = WaitForQuestion();
  ASSERT_TRUE(box) << "no message about the tab limit";
  EXPECT_TRUE(driver::ClickById(box, kOkButton));
  EXPECT_TRUE(driver::WaitForWindowGone(box, kEventMs));
  // Answering the hall means its handling of the message is over: a fourth game
  // started by it would be its child process by now.
  EXPECT_TRUE(HallAnswers());
  EXPECT_EQ(driver::ChildProcesses(verev_->Id()).size(), before) << "a fourth game was started";
  EXPECT_EQ(driver::FindTopWindows({.className = kFakeClass}).size(), 0u) << "a fourth game was started";
  EXPECT_EQ(fakes_.size(), before);
}

// ---- the real game process of an installed copy --------------------------------------

// The command line of another process, read from its process parameters.
std::wstring CommandLineOf(DWORD pid) {
  using QueryFn = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  driver::Handle h(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (!query || !h) return L"(cannot open the process)";
  PROCESS_BASIC_INFORMATION basic{};
  const NTSTATUS status = query(h.Get(), ProcessBasicInformation, &basic, sizeof basic, nullptr);
  if (status != 0) return L"(no basic information: " + std::to_wstring(status) + L")";
  PEB peb{};
  RTL_USER_PROCESS_PARAMETERS params{};
  if (!ReadProcessMemory(h.Get(), basic.PebBaseAddress, &peb, sizeof peb, nullptr))
    return L"(cannot read the PEB: " + std::to_wstring(GetLastError()) + L")";
  if (!ReadProcessMemory(h.Get(), peb.ProcessParameters, &params, sizeof params, nullptr))
    return L"(cannot read the parameters: " + std::to_wstring(GetLastError()) + L")";
  std::wstring line(params.CommandLine.Length / sizeof(wchar_t), L'\0');
  if (!ReadProcessMemory(h.Get(), params.CommandLine.Buffer, line.data(), params.CommandLine.Length, nullptr))
    return L"(cannot read the command line: " + std::to_wstring(GetLastError()) + L")";
  return line;
}

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = static_cast<wchar_t>(towlower(c));
  return s;
}

TEST(HallInstalled, TheInstalledCopyStartsItselfAsTheFirstGameTab) {
  TestInstall install({.inInstallFolder = true});
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"");
  ASSERT_TRUE(verev);
  const HWND hall = verev->WaitForWindow({.className = L"#32770", .processId = verev->Id()}, kStartMs);
  ASSERT_TRUE(hall);
  std::vector<DWORD> games;
  ASSERT_TRUE(WaitUntil([&] { return !(games = driver::ChildProcesses(verev->Id())).empty(); }, kStartMs));
  ASSERT_EQ(games.size(), 1u);
  driver::Handle game(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, games[0]));
  const std::wstring expected = L"\"" + install.exe() + L"\" /newgm /" +
                                std::to_wstring(static_cast<long>(reinterpret_cast<intptr_t>(hall))) + L" /0";
  // A process caught right at its start may not have its parameters in place yet.
  std::wstring line;
  WaitUntil([&] { line = CommandLineOf(games[0]); return !line.empty() && line[0] != L'('; }, kEventMs);
  EXPECT_EQ(Lower(line), Lower(expected));
  std::printf("  game process command line: %ls\n", line.c_str());

  // What the game process shows: its windows, for the record.
  WaitUntil([&] { return !driver::FindTopWindows({.processId = games[0], .visibleOnly = true}).empty(); }, kStartMs);
  WaitUntil([] { return false; }, 1500);
  for (HWND w : driver::FindTopWindows({.processId = games[0]})) {
    const auto info = driver::DescribeWindow(w);
    if (!info) continue;
    std::string title;
    for (wchar_t c : info->title) title += c < 128 ? static_cast<char>(c) : '?';
    std::printf("  game window %p class=%ls title=\"%s\" visible=%d owner-is-hall=%d rect=%ld,%ld,%ld,%ld\n",
                static_cast<void*>(w), info->className.c_str(), title.c_str(), info->visible, info->owner == hall,
                info->rect.left, info->rect.top, info->rect.right, info->rect.bottom);
  }
  const char* holdFor = std::getenv("VEREV_HALL_HOLD_MS");  // time for a screenshot
  if (holdFor) WaitUntil([] { return false; }, static_cast<DWORD>(std::atoi(holdFor)));

  // Closing the hall before any game runs asks nothing and ends that game too.
  ASSERT_TRUE(driver::Post(hall, WM_SYSCOMMAND, SC_CLOSE, 0));
  EXPECT_TRUE(verev->WaitForExit(kEventMs));
  EXPECT_EQ(WaitForSingleObject(game.Get(), kEventMs), WAIT_OBJECT_0);
}

// ---- the sound key applied by a real game process --------------------------------------
// The login page is a "loadgame" command, so the hall's first game process logs in
// at once and becomes a tab; the frame's test seam says what the process applied.

[[maybe_unused]] HWND FrameOfProcess(HWND hall, DWORD pid) {
  for (HWND child = GetWindow(hall, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (driver::WindowProcessId(child) == pid) return child;
  return nullptr;
}

TEST(HallRealGame, TheSoundKeyReachesTheGameProcessWhichAppliesOnlyChanges) {
#ifndef VEREV_TEST_HOOKS
  GTEST_SKIP() << "needs a build with VEREV_TEST_HOOKS";
#else
  TestInstall install({.platform = {{L"LoginPage",
                                     L"app://loadgame|1%E6%9C%8D-sound-player|http://127.0.0.1:9/games/ef/play.htm"}}});
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"/EfVintroD");
  ASSERT_TRUE(verev);
  const HWND hall = verev->WaitForWindow({.className = L"#32770", .processId = verev->Id()}, kStartMs);
  ASSERT_TRUE(hall);
  std::vector<DWORD> games;
  ASSERT_TRUE(WaitUntil([&] { return !(games = driver::ChildProcesses(verev->Id())).empty(); }, kStartMs));
  driver::Handle game(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, games[0]));
  HWND frame = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (frame = FrameOfProcess(hall, games[0])) != nullptr; }, kStartMs))
      << "the game process logged in but no frame joined the hall";

  struct Applied {
    unsigned state;  // 0 nothing, 1 sound on, 2 muted
    unsigned count;
  };
  const auto applied = [&] {
    const LRESULT answer = driver::Send(frame, game::test_seam::kWmAppliedMute, 0, 0).value_or(0);
    return Applied{static_cast<unsigned>(answer & 0xFFFF), static_cast<unsigned>((answer >> 16) & 0xFFFF)};
  };
  const auto reaches = [&](unsigned state, unsigned count) {
    return WaitUntil([&] { const Applied a = applied(); return a.state == state && a.count == count; }, kEventMs);
  };
  // The hall repeats "sound on" every 400 ms; the process applies the first one only.
  ASSERT_TRUE(reaches(1, 1)) << "state " << applied().state << ", count " << applied().count;
  ASSERT_TRUE(driver::SendKey(kSoundKey));
  EXPECT_TRUE(reaches(2, 2)) << "state " << applied().state << ", count " << applied().count;
  ASSERT_TRUE(driver::SendKey(kSoundKey));
  EXPECT_TRUE(reaches(1, 3)) << "state " << applied().state << ", count " << applied().count;
  WaitUntil([] { return false; }, 1200);  // three more repeats of the same state
  EXPECT_EQ(applied().count, 3u);

  verev->Terminate();
  TerminateProcess(game.Get(), 0);
#endif
}

// ---- figures and a picture -----------------------------------------------------------

COLORREF ScreenPixel(HWND window, POINT client) {
  ClientToScreen(window, &client);
  HDC dc = GetDC(nullptr);
  const COLORREF c = GetPixel(dc, client.x, client.y);
  ReleaseDC(nullptr, dc);
  return c;
}

// A benchmark, not a test: it prints what it measured and is run only by
// tools/bench/wine_bench.sh tabs.
TEST_F(HallE2e, DISABLED_BenchTabShowSwitchAndMemory) {
  StartHall();
  std::vector<double> showMs;
  std::vector<FakeTab> tabs;
  for (int i = 0; i < 3; ++i) {
    FakeTab fake = first_;
    if (i == 0) {
      firstUsed_ = true;
      ASSERT_EQ(Register(fake, L"1服-一区-alice"), 1);
      ASSERT_EQ(Command(fake, kAnnounce, L"0"), 1);
      ASSERT_TRUE(WaitUntil([&] { return WindowSize(hall_).cx > 1; }, kEventMs));
      ASSERT_EQ(Command(fake, kPageLoaded), 1);
      tabs.push_back(fake);
      continue;
    }
    ASSERT_TRUE(driver::Post(hall_, kNewLogin, 1, 0));
    fake = WaitForNewFake();
    ASSERT_EQ(Register(fake, L"1服-一区-player" + std::to_wstring(i)), 1);
    const COLORREF before = ScreenPixel(hall_, TabBody(i));
    const long long t0 = Qpc();
    ASSERT_EQ(Command(fake, kAnnounce, L"0"), 1);
    long long t1 = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
          if (ScreenPixel(hall_, TabBody(i)) == before) return false;
          t1 = Qpc();
          return true;
        },
        kEventMs, 1))
        << "tab " << i << " never appeared in the strip";
    showMs.push_back(QpcMs(t1 - t0));
    ASSERT_EQ(Command(fake, kPageLoaded), 1);
    tabs.push_back(fake);
  }

  // The switch key, from an idle hall (as a player presses it) and back to back
  // (the next press as soon as the switch is complete). The frame logs the moment
  // it is shown; the wait looks only at the frames' visibility, which asks nothing
  // of their processes.
  size_t shownNow = tabs.size() - 1;  // the newest tab is in front
  const auto switchOnce = [&](std::vector<double>& out) {
    const size_t nextIndex = (shownNow + 1) % tabs.size();
    const FakeTab& next = tabs[nextIndex];
    const size_t shows = ShownTimes(next.Log()).size();
    const long long t0 = Qpc();
    ASSERT_TRUE(driver::Post(hall_, WM_KEYDOWN, VK_F8, 0x00420001));
    ASSERT_TRUE(WaitUntil([&] { return OnlyVisible(tabs, nextIndex); }, kEventMs, 1));
    std::vector<long long> shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownTimes(next.Log())).size() > shows; }, kEventMs, 1));
    out.push_back(QpcMs(shown.back() - t0));
    shownNow = nextIndex;
  };
  const auto idle = [&] {
    RECT dirty;
    WaitUntil([&] { return HallAnswers() && !GetUpdateRect(hall_, &dirty, FALSE); }, kEventMs, 5);
    WaitUntil([] { return false; }, 100);  // the frames' own painting
  };
  std::vector<double> switchMs, backToBackMs;
  for (int round = 0; round < 30; ++round) {
    idle();
    ASSERT_NO_FATAL_FAILURE(switchOnce(switchMs));
  }
  idle();
  for (int round = 0; round < 30; ++round) ASSERT_NO_FATAL_FAILURE(switchOnce(backToBackMs));

  // Memory once the hall is in its steady state, with the notice popup it makes
  // 5 s after its first tab. The reference: a tab's stand-in process, a small
  // Win32 window of its own under the same Wine.
  ASSERT_TRUE(WaitForNoticePopup()) << "no notice popup";
  struct Memory {
    double privateMiB = 0, privateUsageMiB = 0, workingSetMiB = 0, peakWorkingSetMiB = 0;
  };
  const auto memoryOf = [](DWORD pid) {
    Memory m;
    driver::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process.Get(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters))
      return m;
    // Wine leaves PrivateUsage at 0: count the committed private pages instead.
    size_t privateBytes = 0;
    MEMORY_BASIC_INFORMATION region{};
    for (const char* at = nullptr; VirtualQueryEx(process.Get(), at, &region, sizeof region) == sizeof region;
         at = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
      if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) privateBytes += region.RegionSize;
      if (region.RegionSize == 0) break;
    }
    m.privateMiB = privateBytes / 1048576.0;
    m.privateUsageMiB = counters.PrivateUsage / 1048576.0;
    m.workingSetMiB = counters.WorkingSetSize / 1048576.0;
    m.peakWorkingSetMiB = counters.PeakWorkingSetSize / 1048576.0;
    return m;
  };
  const Memory hallMemory = memoryOf(verev_->Id());
  const Memory tabMemory = memoryOf(tabs.front().pid);

  // The reference, last since it leaves the hall's selection behind: the least a
  // switch needs, done by this process itself (the next frame shown, then the one
  // in front hidden), timed the same way.
  std::vector<double> directMs;
  for (int round = 0; round < 30; ++round) {
    idle();
    const size_t nextIndex = (shownNow + 1) % tabs.size();
    const FakeTab& next = tabs[nextIndex];
    const size_t shows = ShownTimes(next.Log()).size();
    const long long t0 = Qpc();
    ShowWindow(next.window, SW_SHOW);
    ShowWindow(tabs[shownNow].window, SW_HIDE);
    std::vector<long long> shown;
    ASSERT_TRUE(WaitUntil([&] { return (shown = ShownTimes(next.Log())).size() > shows; }, kEventMs, 1));
    directMs.push_back(QpcMs(shown.back() - t0));
    shownNow = nextIndex;
  }

  const auto summary = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    char text[128];
    std::snprintf(text, sizeof text, "min %.2f ms, median %.2f ms, max %.2f ms (%zu runs)", v.front(), v[v.size() / 2],
                  v.back(), v.size());
    return std::string(text);
  };
  std::printf("  frame announcement -> tab drawn in the strip: %s\n", summary(showMs).c_str());
  std::printf("  switch key posted -> next frame shown, idle hall:     %s\n", summary(switchMs).c_str());
  std::printf("  switch key posted -> next frame shown, back to back:  %s\n", summary(backToBackMs).c_str());
  std::printf("  reference, ShowWindow of the next frame by this process: %s\n", summary(directMs).c_str());
  for (const auto& [who, m] : {std::pair{"hall with three tabs", hallMemory}, std::pair{"a tab's stand-in process", tabMemory}})
    std::printf("  %s: committed private pages %.1f MiB (PrivateUsage reports %.1f MiB), working set %.1f MiB, "
                "peak working set %.1f MiB\n",
                who, m.privateMiB, m.privateUsageMiB, m.workingSetMiB, m.peakWorkingSetMiB);
}

// A leak check, not a test of behaviour: run only by tools/bench/wine_bench.sh. The
// hall's GDI and USER objects, counted by the hall itself (test seam), before and
// after each phase of many repetitions; a phase passes when neither count grew by
// more than kGuiObjectTolerance. Each phase first runs a few repetitions unmeasured,
// so that what is made once and kept (a font, a dialog's first skin) does not count.
constexpr int kGuiObjectTolerance = 8;

struct GuiObjects {
  unsigned gdi = 0;
  unsigned user = 0;
  bool fromSystem = false;
};

std::optional<GuiObjects> HallGuiObjects(HWND hall) {
  const auto answer = driver::Send(hall, hall::test_seam::kWmGuiObjects, 0, 0, 20000);
  if (!answer) return std::nullopt;
  const auto bits = static_cast<uintptr_t>(*answer);
  return GuiObjects{hall::test_seam::GdiOf(bits), hall::test_seam::UserOf(bits), hall::test_seam::FromSystem(bits)};
}

// The hall's GDI objects by type (index: OBJ_PEN 1 ... OBJ_COLORSPACE 14); all 0
// where the hall cannot count them by type.
std::vector<unsigned> HallGdiObjectsByType(HWND hall) {
  std::vector<unsigned> counts(15, 0);
  for (WPARAM type = 1; type < counts.size(); ++type)
    counts[type] = static_cast<unsigned>(driver::Send(hall, hall::test_seam::kWmGuiObjects, type, 0, 20000).value_or(0));
  return counts;
}

std::string GdiGrowthByType(const std::vector<unsigned>& before, const std::vector<unsigned>& after) {
  static const char* const kNames[] = {"",       "pen",    "brush",     "DC",        "metaDC", "palette", "font",
                                       "bitmap", "region", "metafile",  "memoryDC",  "extpen", "enhMetaDC",
                                       "enhMetafile", "colorspace"};
  std::string out;
  for (size_t t = 1; t < before.size(); ++t) {
    const int growth = static_cast<int>(after[t]) - static_cast<int>(before[t]);
    if (growth != 0) out += std::string(out.empty() ? "" : ", ") + kNames[t] + " " + (growth > 0 ? "+" : "") +
                            std::to_string(growth);
  }
  return out.empty() ? "none" : out;
}

TEST_F(HallE2e, DISABLED_BenchGuiObjectsStayFlat) {
#ifndef VEREV_TEST_HOOKS
  GTEST_SKIP() << "needs a build with VEREV_TEST_HOOKS";
#else
  StartHall();
  const std::vector<FakeTab> tabs = OpenThreeTabs();
  ASSERT_EQ(tabs.size(), 3u);
  ASSERT_TRUE(HallGuiObjects(hall_)) << "the hall does not answer the count (no test seam?)";
  ASSERT_TRUE(WaitForNoticePopup()) << "no notice popup";

  // What the system says from outside, for the record.
  {
    driver::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, verev_->Id()));
    SetLastError(0);
    const DWORD gdi = GetGuiResources(process.Get(), GR_GDIOBJECTS);
    const DWORD gdiError = GetLastError();
    const DWORD user = GetGuiResources(process.Get(), GR_USEROBJECTS);
    std::printf("  GetGuiResources(hall process, opened with PROCESS_QUERY_INFORMATION): GDI %lu, USER %lu "
                "(last error %lu)\n",
                gdi, user, gdiError);
    const GuiObjects own = *HallGuiObjects(hall_);
    std::printf("  the hall's own count: GDI %u, USER %u, from %s\n", own.gdi, own.user,
                own.fromSystem ? "GetGuiResources" : "its handle tables (GetGuiResources not implemented)");
  }

  size_t shownTab = tabs.size() - 1;  // the newest tab is in front
  const auto repaint = [&] {
    return RedrawWindow(hall_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW) !=
           FALSE;
  };
  const auto switchTab = [&] {
    const size_t next = (shownTab + 1) % tabs.size();
    if (!driver::Post(hall_, WM_KEYDOWN, VK_F8, 0x00420001) ||
        !WaitUntil([&] { return OnlyVisible(tabs, next); }, kEventMs, 1))
      return false;
    shownTab = next;
    return true;
  };
  const auto messageBox = [&] {
    // A fourth tab is refused with a skinned message box.
    if (!driver::Post(hall_, kNewLogin, 1, 0)) return false;
    const HWND box = WaitForQuestion();
    return box && driver::ClickById(box, kOkButton) && driver::WaitForWindowGone(box, kEventMs);
  };
  const HWND menuButton = GetDlgItem(hall_, IDC_HALL_MENU);
  const auto settingsDialog = [&] {
    // The menu button's menu; the hall's menu loop takes keys posted to the hall:
    // Up selects the last item, the version, and Up again "设置...".
    if (!driver::Post(hall_, WM_COMMAND, MAKEWPARAM(IDC_HALL_MENU, BN_CLICKED), reinterpret_cast<LPARAM>(menuButton)))
      return false;
    if (!driver::WaitForTopWindow({.className = L"#32768", .processId = verev_->Id(), .visibleOnly = true}, kEventMs))
      return false;
    for (WPARAM key : {VK_UP, VK_UP, VK_RETURN}) driver::Post(hall_, WM_KEYDOWN, key, 1);
    HWND dialog = nullptr;
    WaitUntil(
        [&] {
          for (HWND h : driver::FindTopWindows({.title = L"设置", .processId = verev_->Id(), .visibleOnly = true}))
            dialog = h;
          return dialog != nullptr;
        },
        kEventMs, 1);
    return dialog && driver::ClickById(dialog, IDCANCEL) && driver::WaitForWindowGone(dialog, kEventMs);
  };

  struct Phase {
    const char* name;
    int runs;
    std::function<bool()> once;
  };
  const Phase phases[] = {
      {"hall repaints (RedrawWindow, children too)", 1000, repaint},
      {"tab switches (switch key, next frame shown)", 1000, switchTab},
      {"skin message boxes (tab limit, OK)", 200, messageBox},
      {"skinned dialogs (hotkey settings from the menu, cancelled)", 200, settingsDialog},
  };
  constexpr int kWarmUp = 5;
  // VEREV_BENCH_DIVIDE=N runs each phase N times shorter, for a quick look.
  const char* divide = std::getenv("VEREV_BENCH_DIVIDE");
  const int divisor = std::max(1, divide ? std::atoi(divide) : 1);
  for (const Phase& p : phases) {
    const int runs = std::max(1, p.runs / divisor);
    for (int i = 0; i < kWarmUp; ++i) ASSERT_TRUE(p.once()) << p.name << ": warm-up " << i << " failed";
    const std::optional<GuiObjects> before = HallGuiObjects(hall_);
    const std::vector<unsigned> typesBefore = HallGdiObjectsByType(hall_);
    ASSERT_TRUE(before);
    const long long t0 = Qpc();
    for (int i = 0; i < runs; ++i) ASSERT_TRUE(p.once()) << p.name << ": repetition " << i << " failed";
    const double ms = QpcMs(Qpc() - t0);
    const std::optional<GuiObjects> after = HallGuiObjects(hall_);
    const std::vector<unsigned> typesAfter = HallGdiObjectsByType(hall_);
    ASSERT_TRUE(after);
    const int gdiGrowth = static_cast<int>(after->gdi) - static_cast<int>(before->gdi);
    const int userGrowth = static_cast<int>(after->user) - static_cast<int>(before->user);
    const bool pass = gdiGrowth <= kGuiObjectTolerance && userGrowth <= kGuiObjectTolerance;
    std::printf("  %-60s x%-4d GDI %u -> %u (%+d), USER %u -> %u (%+d), %.0f ms: %s\n", p.name, runs, before->gdi,
                after->gdi, gdiGrowth, before->user, after->user, userGrowth, ms, pass ? "PASS" : "FAIL");
    if (gdiGrowth != 0) std::printf("      GDI growth by type: %s\n", GdiGrowthByType(typesBefore, typesAfter).c_str());
    std::fflush(stdout);
    EXPECT_LE(gdiGrowth, kGuiObjectTolerance) << p.name;
    EXPECT_LE(userGrowth, kGuiObjectTolerance) << p.name;
  }
#endif
}

// A benchmark, not a test: run only by tools/bench/wine_bench.sh repaint. The hall's
// full repaint with three tabs (RedrawWindow from this process with its children,
// so the title controls and the shown tab's frame too) against the same repaint of
// blit_window.exe, a window of the hall's size whose whole paint is one BitBlt.
TEST_F(HallE2e, DISABLED_BenchRepaint) {
  StartHall();
  const std::vector<FakeTab> tabs = OpenThreeTabs();
  ASSERT_EQ(tabs.size(), 3u);
  ASSERT_TRUE(WaitForNoticePopup()) << "no notice popup";
  const SIZE size = WindowSize(hall_);
  auto reference = Process::Start(driver::BesideThisExe(L"blit_window.exe"),
                                  std::to_wstring(size.cx) + L" " + std::to_wstring(size.cy));
  ASSERT_TRUE(reference);
  const HWND blit = reference->WaitForWindow({.className = L"VerevBlitWindow", .processId = reference->Id()}, kStartMs);
  ASSERT_TRUE(blit);
  const HWND frame = tabs.back().window;
  ASSERT_TRUE(tabs.back().Visible());

  constexpr UINT kFull = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;
  constexpr int kPerRun = 10, kRounds = 9;
  const auto perRepaintMs = [&](HWND w) {
    RedrawWindow(w, nullptr, nullptr, kFull);  // what showing or hiding the other left to paint
    const long long t0 = Qpc();
    for (int i = 0; i < kPerRun; ++i) RedrawWindow(w, nullptr, nullptr, kFull);
    return QpcMs(Qpc() - t0) / kPerRun;
  };
  std::vector<double> hallMs, frameMs, blitMs, ratios;
  for (int round = 0; round < kRounds; ++round) {
    ShowWindow(blit, SW_HIDE);
    hallMs.push_back(perRepaintMs(hall_));
    frameMs.push_back(perRepaintMs(frame));
    SetWindowPos(blit, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    blitMs.push_back(perRepaintMs(blit));
    ratios.push_back(hallMs.back() / blitMs.back());
  }
  // Where the hall's time goes: its own paint, and each title control's, which
  // asks the hall for the background under it.
  ShowWindow(blit, SW_HIDE);
  std::vector<double> ownMs, controlMs;
  for (int round = 0; round < kRounds; ++round) {
    RedrawWindow(hall_, nullptr, nullptr, kFull);
    const long long t0 = Qpc();
    for (int i = 0; i < kPerRun; ++i)
      RedrawWindow(hall_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN | RDW_UPDATENOW);
    ownMs.push_back(QpcMs(Qpc() - t0) / kPerRun);
    for (HWND control : driver::DirectChildren(hall_))
      if (driver::WindowProcessId(control) == verev_->Id() && IsWindowVisible(control))
        controlMs.push_back(perRepaintMs(control));
  }
  ASSERT_TRUE(driver::Post(blit, WM_CLOSE, 0, 0));
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("  screen %dx%d, hall %ldx%ld with 3 tabs; %d rounds of %d repaints each, medians per repaint:\n",
              GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), size.cx, size.cy, kRounds, kPerRun);
  std::printf("    hall, children included: %.2f ms; of it the shown tab's frame (a stand-in page) alone: %.2f ms\n",
              median(hallMs), median(frameMs));
  std::printf("    the hall without its children: %.2f ms; one title control (%zu measured): %.2f ms\n", median(ownMs),
              controlMs.size(), median(controlMs));
  std::printf("    one window-sized BitBlt (blit_window.exe, same size, same repaint): %.2f ms\n", median(blitMs));
  std::printf("    hall / BitBlt: median of the rounds' ratios %.1f\n", median(ratios));
}

// For the screenshot: three tabs, the middle one hovered, held for
// VEREV_HALL_HOLD_MS while tools/wine/screenshot.sh takes the picture. A file
// named by VEREV_HALL_READY (a Windows path) is written when the hall is ready.
TEST_F(HallE2e, DISABLED_ShowcaseThreeTabs) {
  StartHall(L"2,9");
  const FakeTab a = OpenTab(L"1服-烈焰-alice");
  OpenTab(L"3服-苍穹-bob_2024");
  OpenTab(L"12服-星辰-carol");
  ASSERT_TRUE(driver::MouseClickAt(hall_, TabBody(0)));
  ASSERT_TRUE(WaitUntil([&] { return a.Visible(); }, kEventMs));
  // Wine draws no child window of another process: the page in front floats
  // over the tab area for the picture, where it would be drawn on Windows.
  ASSERT_EQ(Command(a, kFloatForPicture), 1);
  // Rest the pointer on tab 1 so that it shows its hovered cell and close box.
  POINT over = TabBody(1);
  ClientToScreen(hall_, &over);
  INPUT move{};
  move.type = INPUT_MOUSE;
  move.mi.dx = (over.x * 65535) / (GetSystemMetrics(SM_CXSCREEN) - 1);
  move.mi.dy = (over.y * 65535) / (GetSystemMetrics(SM_CYSCREEN) - 1);
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &move, sizeof move);
  WaitUntil([] { return false; }, 800);
  if (const char* ready = std::getenv("VEREV_HALL_READY")) std::ofstream(ready) << "ready\n";
  const char* holdFor = std::getenv("VEREV_HALL_HOLD_MS");
  WaitUntil([] { return false; }, holdFor ? static_cast<DWORD>(std::atoi(holdFor)) : 1000);
  EXPECT_TRUE(HallAnswers());
}

}  // namespace
}  // namespace verev::e2e
