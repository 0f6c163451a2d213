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

// The file the fake xdg-open of the test run appends every opened address to, as
// a Windows path (Wine shows the Unix root as drive Z:).
std::wstring BrowserLogPath() {
  const char* unixPath = std::getenv("VEREV_XDG_LOG");
  if (!unixPath) return {};
  std::wstring path = L"Z:";
  for (const char* p = unixPath; *p; ++p) path += (*p == '/') ? L'\\' : static_cast<wchar_t>(*p);
  return path;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(StartRoles, ChannelStartOpensTheParvexHomePageInTheBrowserAndEnds) {
  const std::wstring browserLog = BrowserLogPath();
  if (browserLog.empty()) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  const std::wstring marker = L"parvex-home-" + std::to_wstring(GetTickCount());
  TestInstall install({.platform = {{L"ParvexHome", L"http://127.0.0.1:" + std::to_wstring(ServerPort()) +
                                                        L"/" + marker}}});
  ASSERT_TRUE(install.ok());

  auto verev = Process::Start(install.exe(), L"/ZuvoD");
  ASSERT_TRUE(verev);
  EXPECT_TRUE(verev->WaitForExit(15000));
  EXPECT_EQ(verev->ExitCode(), 0u);
  const std::string expected(marker.begin(), marker.end());
  EXPECT_TRUE(driver::WaitUntil([&] { return ReadAll(browserLog).find(expected) != std::string::npos; }, 10000))
      << "the browser was not asked to open the home page; it saw: " << ReadAll(browserLog);
}

TEST(StartRoles, SwitchesAreReadWithoutRegardToCase) {
  const std::wstring browserLog = BrowserLogPath();
  if (browserLog.empty()) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  const std::wstring marker = L"parvex-case-" + std::to_wstring(GetTickCount());
  TestInstall install({.platform = {{L"ParvexHome", L"http://127.0.0.1:" + std::to_wstring(ServerPort()) +
                                                        L"/" + marker}}});
  ASSERT_TRUE(install.ok());
  auto verev = Process::Start(install.exe(), L"/zUVOd");
  ASSERT_TRUE(verev);
  EXPECT_TRUE(verev->WaitForExit(15000));
  const std::string expected(marker.begin(), marker.end());
  EXPECT_TRUE(driver::WaitUntil([&] { return ReadAll(browserLog).find(expected) != std::string::npos; }, 10000));
}

}  // namespace
}  // namespace verev::e2e
