// The window driver against echo_window.exe, a separate process that records in its
// log box (control 1002) whatever reached it. Everything the other end-to-end tests
// rely on — finding, reading, clicking, messages, keys, processes — is checked here
// across a real process boundary.
#include <gtest/gtest.h>

#include <algorithm>

#include "windriver.h"

namespace verev::driver {
namespace {

// kStartMs covers starting a process and the appearance of its window, and kEventMs covers each
// awaited event; the IDs are those of the echo window's controls.
constexpr DWORD kStartMs = 10000;
constexpr DWORD kEventMs = 3000;
constexpr int kOkButton = 1001;
constexpr int kLog = 1002;
constexpr int kSecondButton = 1003;

std::wstring EchoExe() { return BesideThisExe(L"echo_window.exe"); }

class EchoWindowTest : public ::testing::Test {
 protected:
  // Makes the title unique per test process and test name, so windows left by other runs are never
  // matched. The exit code 7 is checked when the window is closed. Waiting for "ready" keeps every
  // test from racing the echo window's start-up.
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    title_ = L"echo " + std::to_wstring(GetCurrentProcessId()) + L" " +
             std::wstring(test, test + strlen(test));
    process_ = Process::Start(EchoExe(), L"--title \"" + title_ + L"\" --exit-code 7");
    ASSERT_TRUE(process_) << "cannot start echo_window.exe, error " << GetLastError();
    window_ = process_->WaitForWindow({.title = title_}, kStartMs);
    ASSERT_NE(window_, nullptr);
    log_ = ChildById(window_, kLog);
    ASSERT_NE(log_, nullptr);
    ASSERT_TRUE(WaitForLine(L"ready")) << Narrow(Log());
  }

  std::wstring Log() const { return WindowText(log_); }

  // Waits until the log holds `line` as a whole line at least `times` times.
  bool WaitForLine(const std::wstring& line, int times = 1) const {
    return WaitUntil([&] { return CountLines(line) >= times; }, kEventMs);
  }

  // The prefix lets the first line match, and the needle needs a following CRLF, so "click 10011"
  // never counts as "click 1001". For example, "ready\r\nclick 1001\r\n" becomes
  // "\r\nready\r\nclick 1001\r\n", which holds the needle once.
  int CountLines(const std::wstring& line) const {
    const std::wstring log = L"\r\n" + Log();
    const std::wstring needle = L"\r\n" + line + L"\r\n";
    int count = 0;
    for (size_t at = log.find(needle); at != std::wstring::npos; at = log.find(needle, at + 1)) {
      ++count;
    }
    return count;
  }

  // Only for failure messages: every non-ASCII character becomes '?'.
  static std::string Narrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
  }

  std::wstring title_;
  std::optional<Process> process_;
  HWND window_ = nullptr;
  HWND log_ = nullptr;
};

TEST_F(EchoWindowTest, FindsTheWindowByTitleClassAndProcessAndDescribesIt) {
  // The lower-case class name still matches, and the query restricted to this test's own process
  // id finds nothing. substr(5) drops the "echo " prefix.
  EXPECT_EQ(FindTopWindow({.title = title_, .className = L"verevechowindow"}), window_);
  EXPECT_EQ(FindTopWindow({.titleContains = title_.substr(5)}), window_);
  EXPECT_EQ(FindTopWindow({.title = title_, .className = L"Button"}), nullptr);
  EXPECT_EQ(FindTopWindow({.title = title_, .processId = GetCurrentProcessId()}), nullptr);

  const auto info = DescribeWindow(window_);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->processId, process_->Id());
  EXPECT_EQ(info->title, title_);
  EXPECT_EQ(info->className, L"VerevEchoWindow");
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->parent, nullptr);
  EXPECT_EQ(info->owner, nullptr);
  EXPECT_TRUE(info->style & WS_CAPTION);
  // The echo window places itself at x 100 with a width of 400.
  EXPECT_EQ(info->rect.left, 100);
  EXPECT_EQ(info->rect.right - info->rect.left, 400);
}

TEST_F(EchoWindowTest, ListsChildrenAndReadsTheirUnicodeTexts) {
  const std::vector<HWND> children = ChildWindows(window_);
  // Both counts are 3 because the echo window has no grandchildren yet; FindChild below matches
  // the caption with its '&' and the class name in lower case.
  EXPECT_EQ(children.size(), 3u);
  EXPECT_EQ(DirectChildren(window_).size(), 3u);
  HWND ok = ChildById(window_, kOkButton);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(WindowText(ok), L"确定");
  EXPECT_EQ(ClassName(ok), L"Button");
  const auto info = DescribeWindow(ok);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->parent, window_);
  EXPECT_EQ(info->controlId, kOkButton);
  EXPECT_EQ(ChildById(window_, 4242), nullptr);
  EXPECT_EQ(FindChild(window_, {.title = L"&Second", .className = L"button"}),
            ChildById(window_, kSecondButton));
}

TEST_F(EchoWindowTest, ReadsOwnerAndParentAcrossProcesses) {
  const std::wstring handle = std::to_wstring(reinterpret_cast<UINT_PTR>(window_));
  // Two more echo processes: one owned by the window under test, and one that makes itself a child
  // of it.
  auto owned = Process::Start(EchoExe(), L"--title owned-" + handle + L" --owner " + handle);
  auto child = Process::Start(EchoExe(), L"--title child-" + handle + L" --parent " + handle);
  ASSERT_TRUE(owned && child);
  HWND ownedWindow = owned->WaitForWindow({.title = L"owned-" + handle}, kStartMs);
  ASSERT_NE(ownedWindow, nullptr);
  const auto ownedInfo = DescribeWindow(ownedWindow);
  ASSERT_TRUE(ownedInfo);
  EXPECT_EQ(ownedInfo->owner, window_);
  EXPECT_EQ(ownedInfo->parent, nullptr);

  WindowQuery childQuery{.title = L"child-" + handle};
  HWND childWindow = nullptr;
  // The child is polled for, because it becomes our child only after its process has started.
  ASSERT_TRUE(WaitUntil([&] { return (childWindow = FindChild(window_, childQuery)) != nullptr; },
                        kStartMs));
  EXPECT_EQ(FindTopWindow(childQuery), nullptr);  // no longer a top-level window
  const auto childInfo = DescribeWindow(childWindow);
  ASSERT_TRUE(childInfo);
  EXPECT_EQ(childInfo->parent, window_);
  EXPECT_EQ(childInfo->processId, child->Id());
  EXPECT_TRUE(childInfo->style & WS_CHILD);
  // The fourth direct child is the embedded window; its three controls bring the recursive count
  // to 3 + 1 + 3.
  EXPECT_EQ(DirectChildren(window_).size(), 4u);
  // Its own controls are grandchildren of ours now.
  EXPECT_EQ(ChildWindows(window_).size(), 3u + 1u + 3u);
  // Screen rectangle: our client origin plus the place the child moved itself to.
  POINT origin{0, 0};
  ClientToScreen(window_, &origin);
  // The echo child moves itself to client point 5,40 with a width of 200.
  EXPECT_EQ(childInfo->rect.left, origin.x + 5);
  EXPECT_EQ(childInfo->rect.top, origin.y + 40);
  EXPECT_EQ(childInfo->rect.right - childInfo->rect.left, 200);
}

TEST_F(EchoWindowTest, FloatsAnEmbeddedWindowOfAnotherProcessOutWhereItWas) {
  const std::wstring handle = std::to_wstring(reinterpret_cast<UINT_PTR>(window_));
  auto child = Process::Start(EchoExe(), L"--title float-" + handle + L" --parent " + handle);
  ASSERT_TRUE(child);
  const WindowQuery query{.title = L"float-" + handle};
  HWND embedded = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (embedded = FindChild(window_, query)) != nullptr; }, kStartMs));
  const auto before = DescribeWindow(embedded);
  ASSERT_TRUE(before);

  // Afterwards the window is top-level and owned by its former parent, not topmost, with the same
  // screen rectangle and visibility, and it sits above that parent in Z order.
  ASSERT_TRUE(FloatOutOfParent(embedded));
  const auto after = DescribeWindow(embedded);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->parent, nullptr);
  EXPECT_EQ(after->owner, window_);
  EXPECT_FALSE(after->style & WS_CHILD);
  EXPECT_FALSE(after->exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(after->visible, before->visible);
  EXPECT_TRUE(EqualRect(&after->rect, &before->rect));
  EXPECT_EQ(FindTopWindow(query), embedded);
  // Above the window it was in: Z order runs from the top.
  const std::vector<HWND> order = FindTopWindows({});
  const auto at = [&](HWND w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
  EXPECT_LT(at(embedded), at(window_));

  // Once out, it is only brought to the top again; a window that is gone is refused.
  EXPECT_TRUE(FloatOutOfParent(embedded));
  EXPECT_EQ(GetWindow(embedded, GW_OWNER), window_);
  // Destroying the Process ends the child, as ProcessTest below shows, so its window is gone.
  child.reset();
  EXPECT_FALSE(FloatOutOfParent(embedded));
}

TEST_F(EchoWindowTest, ClicksButtonsByIdCaptionAndRealMouse) {
  EXPECT_TRUE(ClickById(window_, kOkButton));
  ASSERT_TRUE(WaitForLine(L"click 1001")) << Narrow(Log());
  EXPECT_TRUE(ClickByCaption(window_, L"Second"));  // the '&' mnemonic is ignored
  ASSERT_TRUE(WaitForLine(L"click 1003")) << Narrow(Log());
  EXPECT_TRUE(ClickByCaption(window_, L"确定"));
  ASSERT_TRUE(WaitForLine(L"click 1001", 2)) << Narrow(Log());
  // kMouse drives the real mouse, while the plain calls above click by message; each click adds
  // one log line.
  EXPECT_TRUE(ClickById(window_, kSecondButton, ClickMode::kMouse));
  ASSERT_TRUE(WaitForLine(L"click 1003", 2)) << Narrow(Log());

  EXPECT_FALSE(ClickById(window_, 4242));
  EXPECT_FALSE(ClickByCaption(window_, L"No such button"));
  // The failed clicks added no line, so "click 1001" is still there exactly twice.
  EXPECT_EQ(CountLines(L"click 1001"), 2);
}

TEST_F(EchoWindowTest, ClicksAtClientPointsPostedAndReal) {
  // Points are in client coordinates, and the echo window logs them as "mouse x,y".
  EXPECT_TRUE(PostClickAt(window_, POINT{300, 20}));
  ASSERT_TRUE(WaitForLine(L"mouse 300,20")) << Narrow(Log());
  EXPECT_TRUE(MouseClickAt(window_, POINT{250, 30}));
  ASSERT_TRUE(WaitForLine(L"mouse 250,30")) << Narrow(Log());

  // A window of ours over that point: the real click is refused, the posted one is not.
  HWND cover = CreateWindowExW(WS_EX_TOPMOST, L"BUTTON", L"cover", WS_POPUP | WS_VISIBLE, 0, 0,
                               1280, 1024, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(cover, nullptr);
  // Lets the topmost cover be shown before the real clicks are attempted.
  PumpMessages();
  EXPECT_FALSE(MouseClickAt(window_, POINT{260, 30}));
  EXPECT_FALSE(ClickById(window_, kOkButton, ClickMode::kMouse));
  EXPECT_TRUE(ClickById(window_, kOkButton));
  EXPECT_TRUE(WaitForLine(L"click 1001")) << Narrow(Log());
  DestroyWindow(cover);
  // The refused real click left no line for its point.
  EXPECT_EQ(CountLines(L"mouse 260,30"), 0);
}

TEST_F(EchoWindowTest, CopyDataCarriesUtf16TextAndReturnsTheReceiversAnswer) {
  struct Case {
    ULONG_PTR tag;
    const wchar_t* text;
    bool withTerminator;
    LRESULT answer;  // echo_window answers the byte count it received
    const wchar_t* line;
  };
  // Byte counts: the first text is 14 UTF-16 units plus the terminator, 15 × 2 = 30; "abc" without
  // a terminator is 6; the empty text with its terminator is 2.
  const Case cases[] = {
      {0, L"12服-二区-player7", true, 30, L"copydata tag=0 bytes=30 text=12服-二区-player7"},
      {5, L"abc", false, 6, L"copydata tag=5 bytes=6 text=abc"},
      {0, L"", true, 2, L"copydata tag=0 bytes=2 text="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.line));
    CopyData data;
    data.tag = c.tag;
    data.text = c.text;
    data.withTerminator = c.withTerminator;
    EXPECT_EQ(SendCopyData(window_, data), std::optional<LRESULT>(c.answer));
    // The send is synchronous, so the line is already logged and no wait is needed.
    EXPECT_EQ(CountLines(c.line), 1) << Narrow(Log());  // sent: logged before the answer
  }
}

TEST_F(EchoWindowTest, SendsAndPostsMessagesAndReportsGoneWindows) {
  // The echo window answers twice the wParam, 21 → 42; WM_APP + 1 is logged as 0x8001 and WM_USER
  // + 5 as 0x0405.
  EXPECT_EQ(Send(window_, WM_APP + 1, 21, 0), std::optional<LRESULT>(42));
  EXPECT_EQ(CountLines(L"msg 0x8001 w=21 l=0"), 1);
  EXPECT_TRUE(Post(window_, WM_USER + 5, 7, 6173));
  EXPECT_TRUE(WaitForLine(L"msg 0x0405 w=7 l=6173")) << Narrow(Log());

  // Closing the window ends the process with the exit code given in SetUp. After that, each call
  // on the stale handle must fail or return empty.
  EXPECT_TRUE(Post(window_, WM_SYSCOMMAND, SC_CLOSE, 6173));
  EXPECT_TRUE(WaitForWindowGone(window_, kEventMs));
  EXPECT_TRUE(process_->WaitForExit(kEventMs));
  EXPECT_EQ(process_->ExitCode(), std::optional<DWORD>(7));
  EXPECT_FALSE(Send(window_, WM_APP + 1, 1, 0));
  EXPECT_FALSE(Post(window_, WM_USER, 0, 0));
  EXPECT_FALSE(DescribeWindow(window_));
  EXPECT_EQ(WindowText(window_), L"");
}

TEST_F(EchoWindowTest, SendInputKeysReachAnotherProcesssLowLevelHook) {
  // The order of the events is what is checked, not the modifier state the hook reads
  // with GetKeyState: under Wine that state can lag behind a hook on another thread
  // (seen about once in three full runs), while the events themselves always arrive.
  SetForegroundWindow(window_);
  ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == window_; }, kEventMs));
  ASSERT_TRUE(SendKey({.vk = 'A', .modifiers = kCtrl | kShift}));
  // Ctrl's release is the last event, so once it is logged the whole chord has arrived.
  ASSERT_TRUE(WaitUntil([&] { return Log().find(L"key up vk=0x0011 ") != std::wstring::npos; }, kEventMs))
      << Narrow(Log());
  const std::wstring log = Log();
  const size_t ctrlDown = log.find(L"key down vk=0x0011 ");
  const size_t shiftDown = log.find(L"key down vk=0x0010 ");
  const size_t keyDown = log.find(L"key down vk=0x0041 ");
  const size_t keyUp = log.find(L"key up vk=0x0041 ");
  const size_t ctrlUp = log.find(L"key up vk=0x0011 ");
  ASSERT_NE(keyDown, std::wstring::npos) << Narrow(log);
  ASSERT_NE(keyUp, std::wstring::npos) << Narrow(log);
  // Modifiers go down before the key and come up after it; all are flagged injected.
  EXPECT_LT(ctrlDown, keyDown) << Narrow(log);
  EXPECT_LT(shiftDown, keyDown) << Narrow(log);
  EXPECT_LT(keyDown, keyUp) << Narrow(log);
  EXPECT_LT(keyUp, ctrlUp) << Narrow(log);
  // A second key-down for A after the first would mean the press was sent twice.
  EXPECT_EQ(log.find(L"key down vk=0x0041 ", keyDown + 1), std::wstring::npos) << "one press, one event";
  for (size_t at : {ctrlDown, shiftDown, keyDown, keyUp, ctrlUp}) {
    // Cuts out the one log line starting at that position, up to its CRLF.
    const std::wstring line = log.substr(at, log.find(L"\r\n", at) - at);
    EXPECT_TRUE(line.ends_with(L" injected")) << Narrow(line);
  }

  ASSERT_TRUE(SendKey({.vk = VK_F5}));
  // A key sent without modifiers is logged with mods=0.
  EXPECT_TRUE(WaitForLine(L"key down vk=0x0074 mods=0 injected")) << Narrow(Log());
}

TEST(ProcessTest, ReadsTheExitCode) {
  auto process = Process::Start(EchoExe(), L"--exit 42");
  ASSERT_TRUE(process);
  EXPECT_NE(process->Id(), 0u);
  EXPECT_TRUE(process->WaitForExit(kStartMs));
  EXPECT_FALSE(process->Running());
  EXPECT_EQ(process->ExitCode(), std::optional<DWORD>(42));
}

TEST(ProcessTest, TimesOutOnAHangingProcessAndEndsItWhenDestroyed) {
  Handle watcher;
  {
    auto process = Process::Start(EchoExe(), L"--sleep 60000");
    ASSERT_TRUE(process);
    EXPECT_FALSE(process->WaitForExit(300));
    EXPECT_TRUE(process->Running());
    EXPECT_EQ(process->ExitCode(), std::nullopt);
    // The separate handle lets the test see the process end after both Process objects are gone.
    watcher.Reset(OpenProcess(SYNCHRONIZE, FALSE, process->Id()));
    ASSERT_TRUE(watcher);
    Process moved = std::move(*process);  // the moved-from owner must not end it
    EXPECT_TRUE(moved.Running());
    EXPECT_EQ(WaitForSingleObject(watcher.Get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
  // Leaving the scope destroyed the moved-to owner, which ends the process, so the handle becomes
  // signalled.
  EXPECT_EQ(WaitForSingleObject(watcher.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));
}

TEST(ProcessTest, TerminateGivesTheExitCodeAndStartFailsForAMissingExe) {
  auto process = Process::Start(EchoExe(), L"--sleep 60000");
  ASSERT_TRUE(process);
  EXPECT_TRUE(process->Terminate(99));
  // After Terminate the exit code is the one given; starting a missing exe yields no Process.
  EXPECT_EQ(process->ExitCode(), std::optional<DWORD>(99));
  EXPECT_FALSE(Process::Start(BesideThisExe(L"no_such_program.exe"), L""));
}

TEST(WaitTest, WaitingForAMissingWindowReturnsNothingAfterTheTimeOut) {
  const ULONGLONG start = GetTickCount64();
  // The wait for a window that never appears lasts the whole timeout; the lower bound of 290 ms
  // allows for tick granularity.
  EXPECT_EQ(WaitForTopWindow({.title = L"no window has this title 7f3a"}, 300), nullptr);
  const ULONGLONG elapsed = GetTickCount64() - start;
  EXPECT_GE(elapsed, 290u);
  EXPECT_LT(elapsed, 3000u);
}

TEST(KeyChordTest, ParsesAndFormatsChords) {
  struct Case {
    const wchar_t* text;
    std::optional<KeyChord> chord;
    const wchar_t* formatted;  // nullptr when the text does not parse
  };
  // Names are case-insensitive, spaces around '+' are allowed, and aliases such as "control" and
  // "pgdn" are accepted. A single digit is the key itself, while "192" is a key code and is
  // formatted as 0xC0. Empty or dangling parts, unknown modifiers, out-of-range keys, two keys and
  // non-ASCII text all fail.
  const Case cases[] = {
      {L"Ctrl+Shift+F5", KeyChord{VK_F5, kCtrl | kShift}, L"Ctrl+Shift+F5"},
      {L"alt + x", KeyChord{'X', kAlt}, L"Alt+X"},
      {L"control+0x41", KeyChord{'A', kCtrl}, L"Ctrl+A"},
      {L"Space", KeyChord{VK_SPACE, 0}, L"Space"},
      {L"pgdn", KeyChord{VK_NEXT, 0}, L"PageDown"},
      {L"f24", KeyChord{VK_F24, 0}, L"F24"},
      {L"7", KeyChord{'7', 0}, L"7"},
      {L"192", KeyChord{192, 0}, L"0xC0"},
      {L"", std::nullopt, nullptr},
      {L"Ctrl+", std::nullopt, nullptr},
      {L"Hyper+A", std::nullopt, nullptr},
      {L"F25", std::nullopt, nullptr},
      {L"0x100", std::nullopt, nullptr},
      {L"Ctrl+A+B", std::nullopt, nullptr},
      {L"é", std::nullopt, nullptr},
  };
  for (const Case& c : cases) {
    // Case indexes make a failing row easy to find.
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
    const auto chord = ParseKeyChord(c.text);
    ASSERT_EQ(chord.has_value(), c.chord.has_value());
    if (!chord) continue;
    EXPECT_EQ(chord->vk, c.chord->vk);
    EXPECT_EQ(chord->modifiers, c.chord->modifiers);
    EXPECT_EQ(FormatKeyChord(*chord), c.formatted);
  }
}

TEST(ControlLogTest, CountsExactPathsInAnyJsonSpacing) {
  const std::string log =
      R"([{"method": "GET", "path": "/active.htm", "query": "tag=1"},)"
      R"({"method":"GET","path":"/active.htm","query":""},)"
      R"({"path" : "/active.html"}, {"path": "/notice/efvintro.txt", "ref": "/active.htm"}])";
  // Only exact "path" values count, with any spacing: "/active.html" and the "ref" value are not
  // matches.
  EXPECT_EQ(CountPathInLog(log, "/active.htm"), 2);
  EXPECT_EQ(CountPathInLog(log, "/notice/efvintro.txt"), 1);
  EXPECT_EQ(CountPathInLog(log, "/install.htm"), 0);
  EXPECT_EQ(CountPathInLog("[]", "/active.htm"), 0);
}

TEST(ControlClientTest, TalksToThePlatformServer) {
  const auto control = ControlClient::FromEnvironment();
  // Skipped, not failed, when no server port is set in the environment.
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server";
  ASSERT_TRUE(control->Reset());
  EXPECT_EQ(control->CountRequests("/driver-probe.htm"), std::optional<int>(0));
  ASSERT_TRUE(control->SetRule(L"/driver-probe.htm", L"body",
                               {{L"status", L"203"}, {L"text", L"probe 服 & more"}}));
  const auto reply = HttpGet(control->Port(), L"/driver-probe.htm?x=1");
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 203);
  // The reply body carries the rule's text as UTF-8 bytes.
  EXPECT_EQ(reply->body, "probe \xE6\x9C\x8D & more");
  EXPECT_EQ(control->CountRequests("/driver-probe.htm"), std::optional<int>(1));
  EXPECT_FALSE(control->SetRule(L"/driver-probe.htm", L"no-such-mode"));
  ASSERT_TRUE(control->Reset());
  EXPECT_EQ(control->CountRequests("/driver-probe.htm"), std::optional<int>(0));

  // The server holds the answer back until the request is logged or the time is up.
  ULONGLONG start = GetTickCount64();
  // With no request logged, the wait lasts about its 300 ms and returns 0; once one is logged it
  // returns 1 well before the timeout.
  EXPECT_EQ(control->WaitForRequests("/driver-probe.htm", 1, 300), std::optional<int>(0));
  EXPECT_GE(GetTickCount64() - start, 250u);
  ASSERT_TRUE(HttpGet(control->Port(), L"/driver-probe.htm"));
  start = GetTickCount64();
  EXPECT_EQ(control->WaitForRequests("/driver-probe.htm", 1, 5000), std::optional<int>(1));
  EXPECT_LT(GetTickCount64() - start, 2500u);
}

TEST(UrlEncodeTest, EncodesUtf8BytesOfReservedCharacters) {
  // Unreserved characters stay as they are; each other character becomes one %XX per UTF-8 byte.
  EXPECT_EQ(UrlEncode(L"a-b_c.d~"), L"a-b_c.d~");
  EXPECT_EQ(UrlEncode(L"/x y?&="), L"%2Fx%20y%3F%26%3D");
  EXPECT_EQ(UrlEncode(L"服"), L"%E6%9C%8D");
}

}  // namespace
}  // namespace verev::driver

namespace verev::driver {
namespace {

// Two failures that only tools/wine/test_harness.sh asks for (with
// --gtest_also_run_disabled_tests), to check that run_e2e.sh counts failed tests.
TEST(HarnessSelfCheck, DISABLED_FailsOnPurpose) { FAIL() << "deliberate failure for the harness check"; }
TEST(HarnessSelfCheck, DISABLED_FailsOnPurposeToo) { FAIL() << "deliberate failure for the harness check"; }

}  // namespace
}  // namespace verev::driver
