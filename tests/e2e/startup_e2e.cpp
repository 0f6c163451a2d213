// verev.exe started in the roles that do their work and end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "test_install.h"
#include "windriver.h"

namespace verev::e2e {
namespace {

using driver::Process;

// The marker built from GetTickCount makes the expected URL unique to this run, so an entry left
// in the shared browser log by an earlier test cannot satisfy the check; platform.ini sends
// ParvexHome to the local server with that marker as its path.
TEST(StartRoles, ChannelStartOpensTheParvexHomePageInTheBrowserAndEnds) {
  const std::wstring browserLog = driver::BrowserLogPath();
  if (browserLog.empty()) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  const std::wstring marker = L"parvex-home-" + std::to_wstring(GetTickCount());
  TestInstall install({.platform = {{L"ParvexHome", L"http://127.0.0.1:" + std::to_wstring(ServerPort()) +
                                                        L"/" + marker}}});
  ASSERT_TRUE(install.ok());

  // A channel start shows no interface, so the process must end on its own within 15 s with exit
  // code 0.
  auto verev = Process::Start(install.exe(), L"/ZuvoD");
  ASSERT_TRUE(verev);
  EXPECT_TRUE(verev->WaitForExit(15000));
  EXPECT_EQ(verev->ExitCode(), 0u);
  // The marker is plain ASCII, so copying its wide characters one by one gives the bytes the
  // browser log holds.
  const std::string expected(marker.begin(), marker.end());
  // The log is polled for up to 10 s because the browser can record the URL after the launcher has
  // already ended.
  EXPECT_TRUE(driver::WaitUntil([&] { return driver::ReadFileBytes(browserLog).value_or("").find(expected) != std::string::npos; }, 10000))
      << "the browser was not asked to open the home page; it saw: " << driver::ReadFileBytes(browserLog).value_or("");
}

TEST(StartRoles, SwitchesAreReadWithoutRegardToCase) {
  const std::wstring browserLog = driver::BrowserLogPath();
  if (browserLog.empty()) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  const std::wstring marker = L"parvex-case-" + std::to_wstring(GetTickCount());
  TestInstall install({.platform = {{L"ParvexHome", L"http://127.0.0.1:" + std::to_wstring(ServerPort()) +
                                                        L"/" + marker}}});
  ASSERT_TRUE(install.ok());
  // This is the same start as the test above with the switch in mixed case; it passes only if the
  // home page opens just as for /ZuvoD.
  auto verev = Process::Start(install.exe(), L"/zUVOd");
  ASSERT_TRUE(verev);
  EXPECT_TRUE(verev->WaitForExit(15000));
  const std::string expected(marker.begin(), marker.end());
  EXPECT_TRUE(driver::WaitUntil([&] { return driver::ReadFileBytes(browserLog).value_or("").find(expected) != std::string::npos; }, 10000));
}

// The skinned question or message of process `pid`, with its first button.
HWND WaitForPrompt(DWORD pid, DWORD timeoutMs) {
  // Polls the visible windows of `pid` that have the skinned caption; a window counts as a prompt
  // only once its child 5000 exists, and the last such window found wins. Returns nullptr when
  // none appears before the timeout.
  HWND found = nullptr;
  driver::WaitUntil(
      [&] {
        for (HWND w : driver::FindTopWindows({.title = L"Vintro - Caldrevan", .processId = pid, .visibleOnly = true}))
          if (driver::ChildById(w, 5000)) found = w;
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

TEST(StartRoles, ChannelStartReportsItsCounterBeforeItEnds) {
  auto control = driver::ControlClient::FromEnvironment();
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
  // Counted before the start, since the server may already hold requests from other tests in this
  // run.
  const int before = control->CountRequests("/active.htm").value_or(0);
  TestInstall install;
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"/ZuvoD");
  ASSERT_TRUE(verev);
  ASSERT_TRUE(verev->WaitForExit(15000));
  // The process waits for its request, so it has reached the server by now.
  EXPECT_GE(control->CountRequests("/active.htm").value_or(0), before + 1);
}

TEST(StartRoles, UninstallAnsweredNoChangesNothing) {
  auto control = driver::ControlClient::FromEnvironment();
  // There is no skip without a server: the prompt and the file check work alone, and the request
  // count is checked only when a server is present.
  TestInstall install;
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"/uninst");
  ASSERT_TRUE(verev);
  const HWND question = WaitForPrompt(verev->Id(), 15000);
  ASSERT_NE(question, nullptr) << "no question before removing";
  // Child 0xFFFF holds the prompt's text.
  EXPECT_EQ(driver::WindowText(driver::ChildById(question, 0xFFFF)), L"确定要移除 VintroCaldrevanverev吗？");
  ASSERT_TRUE(driver::ClickById(question, 5001));  // 否
  ASSERT_TRUE(verev->WaitForExit(10000));
  EXPECT_EQ(verev->ExitCode(), 0u);
  EXPECT_NE(GetFileAttributesW(install.exe().c_str()), INVALID_FILE_ATTRIBUTES) << "nothing is removed";
  if (control) {
    EXPECT_EQ(control->CountRequests("/uninstall.htm").value_or(0), 0);
  }
}

TEST(StartRoles, UninstallAnsweredYesRemovesReportsAndEnds) {
  auto control = driver::ControlClient::FromEnvironment();
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
  const int before = control->CountRequests("/uninstall.htm").value_or(0);
  TestInstall install;
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"/uninst");
  ASSERT_TRUE(verev);
  const HWND question = WaitForPrompt(verev->Id(), 15000);
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(driver::ClickById(question, 5000));  // 是
  // The question must be gone before looking again, or WaitForPrompt would return the same window
  // instead of the message that follows the removal.
  ASSERT_TRUE(driver::WaitUntil([&] { return !IsWindow(question); }, 5000));
  const HWND done = WaitForPrompt(verev->Id(), 15000);
  ASSERT_NE(done, nullptr) << "no message after removing";
  ASSERT_TRUE(driver::ClickById(done, 5000));
  ASSERT_TRUE(verev->WaitForExit(15000));
  EXPECT_EQ(control->CountRequests("/uninstall.htm").value_or(0), before + 1);
  // The self-delete script removes the executable once the process has ended.
  EXPECT_TRUE(driver::WaitUntil(
      [&] { return GetFileAttributesW(install.exe().c_str()) == INVALID_FILE_ATTRIBUTES; }, 20000));
}

}  // namespace
}  // namespace verev::e2e
