// The hall's hidden login page on systems before Vista. Wine reports Windows XP
// to one program when HKCU\Software\Wine\AppDefaults\<program>\Version says so:
// the test starts a copy of verev.exe under a name of its own with that setting,
// so the rest of the prefix keeps its version. The login page is a path of its
// own on the local server, so the test can tell whether it was loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_install.h"
#include "windriver.h"

namespace verev::e2e {
namespace {

using driver::Process;
using driver::WaitUntil;

constexpr DWORD kStartMs = 15000;

// Makes Wine report `version` ("winxp", "win7", ...) to programs named `exeName`.
class WineVersionFor {
 public:
  WineVersionFor(const std::wstring& exeName, const wchar_t* version)
      : key_(L"Software\\Wine\\AppDefaults\\" + exeName) {
    HKEY key = nullptr;
    ok_ = RegCreateKeyExW(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
          ERROR_SUCCESS;
    if (!ok_) return;
    const DWORD bytes = static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t));
    ok_ = RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version), bytes) == ERROR_SUCCESS;
    RegCloseKey(key);
  }
  ~WineVersionFor() { RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str()); }
  WineVersionFor(const WineVersionFor&) = delete;
  WineVersionFor& operator=(const WineVersionFor&) = delete;
  bool ok() const { return ok_; }

 private:
  std::wstring key_;
  bool ok_ = false;
};

struct PreloadCase {
  const wchar_t* version;
  bool preloads;
};

class PreloadE2e : public ::testing::TestWithParam<PreloadCase> {};

TEST_P(PreloadE2e, OnlyAHallOnAnOlderSystemLoadsTheLoginPageUnseen) {
  const PreloadCase& c = GetParam();
  const std::optional<driver::ControlClient> control = driver::ControlClient::FromEnvironment();
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
  const std::wstring page = L"/e2e-preload-" + std::to_wstring(GetTickCount()) + L"/dlq";
  TestInstall install({.platform = {{L"TestGameProgram", driver::BesideThisExe(L"fake_game_tab.exe")},
                                    {L"LoginPage", control->BaseUrl() + page}}});
  ASSERT_TRUE(install.ok());
  const std::wstring name = std::wstring(L"verev") + c.version + L".exe";
  const std::wstring exe = install.File(name);
  ASSERT_TRUE(CopyFileW(install.exe().c_str(), exe.c_str(), FALSE));
  const WineVersionFor version(name, c.version);
  ASSERT_TRUE(version.ok());

  std::optional<Process> verev = Process::Start(exe, L"/EfVintroD");
  ASSERT_TRUE(verev);
  // The hall is the one dialog of its process without an owner: the preload (owned by
  // the hall) sits at the screen's corner just as the hall does before its first tab.
  HWND hall = nullptr;
  driver::WaitUntil(
      [&] {
        for (HWND h : driver::FindTopWindows({.className = L"#32770", .processId = verev->Id()}))
          if (!GetWindow(h, GW_OWNER)) hall = h;
        return hall != nullptr;
      },
      kStartMs);
  ASSERT_TRUE(hall) << "no hall window";
  const std::string path(page.begin(), page.end());
  const std::optional<int> loads = control->WaitForRequests(path, 1, c.preloads ? 8000 : 3000);
  EXPECT_EQ(loads.value_or(-1) > 0, c.preloads);

  // Whatever it loaded, nothing of it can be seen: the hall and the stand-in tab are all there is.
  HWND preload = nullptr;
  for (HWND h : driver::FindTopWindows({.processId = verev->Id()})) {
    RECT r{};
    GetWindowRect(h, &r);
    const bool dialog = driver::ClassName(h) == L"#32770";
    // Moved to (0, 0); Wine keeps the size that the login picture gave the
    // layered window, where Windows takes the 1 x 1 pixels. Never shown either way.
    if (h != hall && dialog && GetWindow(h, GW_OWNER) == hall && r.left == 0 && r.top == 0) preload = h;
    EXPECT_TRUE(h == hall || !IsWindowVisible(h)) << "a window of the hall's process is shown";
  }
  EXPECT_EQ(preload != nullptr, c.preloads) << "the preload window sits at (0, 0)";
  verev->Terminate();
  for (HWND fake : driver::FindTopWindows({.className = L"VerevFakeGameTab"})) {
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE, FALSE, driver::WindowProcessId(fake))) {
      TerminateProcess(p, 0);
      CloseHandle(p);
    }
  }
  DeleteFileW(exe.c_str());
}

INSTANTIATE_TEST_SUITE_P(WindowsVersions, PreloadE2e,
                         ::testing::Values(PreloadCase{L"winxp", true}, PreloadCase{L"win7", false}),
                         [](const ::testing::TestParamInfo<PreloadCase>& param) {
                           return std::string(param.param.version, param.param.version + wcslen(param.param.version));
                         });

}  // namespace
}  // namespace verev::e2e
