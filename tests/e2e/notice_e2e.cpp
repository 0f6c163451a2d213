// The hall's notice as the player meets it: verev.exe started as a shortcut start
// whose tabs are stand-in game processes (fake_game_tab.exe). Some time after the
// first tab appeared the hall shows the platform's notice at the corner of the
// work area; a notice the player closed stays away at the next start while the
// server serves the same text. The statistics host of the installation is a
// path of its own on the local server, so its notice is this test's alone.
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

constexpr wchar_t kFakeClass[] = L"VerevFakeGameTab";
constexpr ULONG_PTR kAnnounce = 2;
constexpr DWORD kStartMs = 15000;
constexpr int kCloseButton = 50000;  // the skinned title close button

class NoticeE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = driver::ControlClient::FromEnvironment();
    if (!control_) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
    const std::wstring prefix = L"/e2e-notice-" + std::to_wstring(::GetTickCount());
    noticePath_ = prefix + L"/notice/efvintro.txt";
    install_.emplace(InstallOptions{.platform = {{L"TestGameProgram", driver::BesideThisExe(L"fake_game_tab.exe")},
                                                 {L"StatHost", control_->BaseUrl() + prefix},
                                                 {L"TestNoticeTimings", L"4000,60000,1500"}}});
    ASSERT_TRUE(install_->ok());
  }
  void TearDown() override { StopHall(); }

  void Serve(const std::wstring& body) {
    ASSERT_TRUE(control_->SetRule(noticePath_, L"body",
                                  {{L"text", L"e2e|2099-12-31|Caldrevan|http://127.0.0.1/|" + body + L"||1"}}));
  }

  // Starts the hall and lets its first game process announce its frame.
  void StartHall() {
    verev_ = Process::Start(install_->exe(), L"/EfVintroD");
    ASSERT_TRUE(verev_);
    hall_ = verev_->WaitForWindow({.className = L"#32770", .processId = verev_->Id()}, kStartMs);
    ASSERT_TRUE(hall_) << "no hall window";
    HWND fake = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (fake = driver::FindTopWindow({.className = kFakeClass})) != nullptr; },
                          kStartMs));
    fakePid_ = driver::WindowProcessId(fake);
    ASSERT_EQ(driver::SendCopyData(fake, {.tag = kAnnounce, .text = L"0"}), 1);
  }

  void StopHall() {
    if (verev_) verev_->Terminate();
    verev_.reset();
    if (fakePid_) {
      if (HANDLE p = ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, fakePid_)) {
        ::TerminateProcess(p, 0);
        ::WaitForSingleObject(p, 2000);
        ::CloseHandle(p);
      }
      fakePid_ = 0;
    }
  }

  // A visible window of the hall's process other than the hall: the popup.
  HWND WaitForPopup(DWORD ms) {
    HWND popup = nullptr;
    WaitUntil(
        [&] {
          for (HWND h : driver::FindTopWindows({.processId = verev_->Id(), .visibleOnly = true}))
            if (h != hall_ && driver::ClassName(h) == L"#32770") popup = h;
          return popup != nullptr;
        },
        ms);
    return popup;
  }

  std::wstring Setting(const wchar_t* key) const {
    wchar_t value[64] = {};
    ::GetPrivateProfileStringW(L"EfVintro", key, L"", value, 64, install_->File(L"Statistic.ini").c_str());
    return value;
  }

  std::optional<driver::ControlClient> control_;
  std::wstring noticePath_;
  std::optional<TestInstall> install_;
  std::optional<Process> verev_;
  HWND hall_ = nullptr;
  DWORD fakePid_ = 0;
};

TEST_F(NoticeE2e, HallShowsTheNoticeAtTheCornerAndAClosedNoticeStaysAwayUntilItChanges) {
  Serve(L"A new server opens today.");
  StartHall();
  const HWND popup = WaitForPopup(8000);
  ASSERT_TRUE(popup) << "the hall showed no notice";
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT r{};
  ::GetWindowRect(popup, &r);
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 167);
  EXPECT_TRUE(::GetWindowLongPtrW(popup, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(::GetWindow(popup, GW_OWNER), hall_);

  ASSERT_TRUE(driver::ClickById(popup, kCloseButton));
  EXPECT_TRUE(WaitUntil([&] { return !::IsWindowVisible(popup); }, 3000));
  EXPECT_TRUE(WaitUntil([&] { return Setting(L"PopEnable") == L"0"; }, 3000));
  StopHall();

  // The same text at the next start: fetched, and not shown.
  const std::string path(noticePath_.begin(), noticePath_.end());
  StartHall();
  EXPECT_EQ(control_->WaitForRequests(path, 2, 8000), 2);
  EXPECT_FALSE(WaitForPopup(2500)) << "a dismissed notice came back";
  StopHall();

  // Another text: shown again.
  Serve(L"Another server opens tomorrow.");
  StartHall();
  EXPECT_TRUE(WaitForPopup(8000)) << "a changed notice was not shown";
}

}  // namespace
}  // namespace verev::e2e
