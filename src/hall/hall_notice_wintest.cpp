// The hall's notice: created by timer 4 only after the first tab appeared, shown
// over a visible hall, hidden with the hall. echo_window.exe plays the game process.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fw/handles_win.h"
#include "hall/hall_testing_win.h"
#include "hall/hall_window_win.h"
#include "protocol/hall_messages.h"
#include "res/resource.h"
#include "windriver.h"

namespace verev::hall {
namespace {

using test_support::BesideThisProgram;

// Fixture that needs the platform server named by the environment. It adds a notice rule at a
// fresh path on that server and points the hall's NoticeSetup at it. It then starts the real hall,
// whose first game process is echo_window.exe, and waits for that game's window.
class HallNoticeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = driver::ControlClient::FromEnvironment();
    // A skip in SetUp still runs TearDown, which is why TearDown checks hall_ and ini_ before
    // using them.
    if (!control_) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
    // The tick count makes the rule's path differ from one run to the next.
    const std::wstring path = L"/notice/hall-wintest-" + std::to_wstring(::GetTickCount()) + L".txt";
    ASSERT_TRUE(control_->SetRule(path, L"body", {{L"text", L"hall|2099-12-31|Title|http://127.0.0.1/|Text||1"}}));
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id keeps the ini apart from other processes, and the file is deleted before the
    // hall starts and again in TearDown.
    ini_ = std::wstring(temp) + L"verev-hall-notice-" + std::to_wstring(::GetCurrentProcessId()) + L".ini";
    ::DeleteFileW(ini_.c_str());
    net::NoticeSetup notice;
    notice.noticeUrl = control_->BaseUrl() + path;
    notice.trustedDomains = {u"127.0.0.1", u"", u""};
    notice.iniPath = ini_;
    notice.picturePath = std::wstring(temp) + L"verev-hall-notice.jpg";
    notice.timings = net::NoticeTimings{60000, 60000, 300};
    // Kept in an optional so the hall is built only after the skip check, and can be destroyed and
    // reset in TearDown.
    hall_.emplace(BesideThisProgram(L"echo_window.exe"), HallExtras{notice, {}});
    ASSERT_TRUE(hall_->Create(nullptr));
    const auto pending = hall_->tabs()->model().PendingProcesses();
    ASSERT_EQ(pending.size(), 1u);
    gamePid_ = pending[0];
    ASSERT_TRUE(driver::WaitUntil([&] { return (game_ = FindGame()) != nullptr; }, 5000));
  }
  void TearDown() override {
    fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gamePid_));
    if (h) {
      ::TerminateProcess(h.get(), 0);
      ::WaitForSingleObject(h.get(), 5000);
    }
    // The game is terminated before the hall's window goes.
    if (hall_) hall_->DestroyWindow();
    hall_.reset();
    if (!ini_.empty()) ::DeleteFileW(ini_.c_str());
  }
  HWND FindGame() const {
    for (HWND h : driver::FindTopWindows({.processId = gamePid_, .visibleOnly = true})) return h;
    return nullptr;
  }
  // Null while the hall has no notice, so callers can poll it.
  HWND Popup() const { return hall_->notice() ? hall_->notice()->hwnd() : nullptr; }

  std::optional<driver::ControlClient> control_;
  std::wstring ini_;
  std::optional<HallWindow> hall_;
  DWORD gamePid_ = 0;
  HWND game_ = nullptr;
};

TEST_F(HallNoticeTest, NoticeComesAfterTheFirstTabAndHidesWithTheHall) {
  ::ShowWindow(hall_->hwnd(), SW_SHOW);
  // The predicate is never true: this only pumps messages for 800 ms. That gives the notice's
  // timer time to run while there is no tab.
  driver::WaitUntil([] { return false; }, 800);
  EXPECT_EQ(hall_->notice(), nullptr) << "timer 4 ran before the first tab";

  ::SendMessageW(hall_->hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
  ASSERT_TRUE(driver::WaitUntil([&] { return Popup() && ::IsWindowVisible(Popup()); }, 5000))
      << "no notice after the first tab";
  // The notice is owned by the hall.
  EXPECT_EQ(::GetWindow(Popup(), GW_OWNER), hall_->hwnd());

  ::SendMessageW(hall_->hwnd(), WM_COMMAND, MAKEWPARAM(IDC_HALL_HIDE, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hall_->hwnd(), IDC_HALL_HIDE)));
  EXPECT_FALSE(::IsWindowVisible(hall_->hwnd()));
  // Hiding through the hide command must take the owned notice off screen as well.
  EXPECT_FALSE(::IsWindowVisible(Popup())) << "the boss key's hiding left the notice on screen";
}

}  // namespace
}  // namespace verev::hall
