// The game client download dialog against the local platform server: a whole
// download that starts the client, an untrusted address, and Cancel during a
// slow body. A second thread plays the player while the dialog runs modally.
#include "net/client_download_dialog_win.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "base/wide_win.h"
#include "fw/fw_testing_win.h"
#include "res/resource.h"
#include "windriver.h"

namespace verev::net {
namespace {

using Clock = std::chrono::steady_clock;
using fw::testing::OwnerWindow;

// Exists is true for any file or folder at the path. GetFileAttributesW returns
// INVALID_FILE_ATTRIBUTES when nothing is there.
bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Each test gets its own folder and client name, so the files of one test, or of a worker still
// running after a cancel, never meet another test's.
class ClientDownloadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    control_ = driver::ControlClient::FromEnvironment();
    // With no platform server in the environment, every test in this fixture is skipped rather
    // than failed.
    if (!control_) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The static counter numbers the tests within one process. For example, process 4120's second
    // test gets "4120x2", giving the folder "...verev-client-4120x2" and the name
    // "WintestClient4120x2".
    static int serial = 0;
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"x" + std::to_wstring(++serial);
    folder_ = std::wstring(temp) + L"verev-client-" + unique;
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    name_ = L"WintestClient" + unique;
    setup_.updateConfigUrl = control_->BaseUrl() + L"/update/ConfigEfVintro.htm";
    setup_.trustedDomains = {u"127.0.0.1", u"", u""};
    setup_.configFolder = folder_;
    // The trailing separator makes the dialog's temporary path the same as client_ below.
    setup_.tempFolder = folder_ + L"\\";
    client_ = folder_ + L"\\" + name_ + L".exe";
    program_ = driver::BesideThisExe(L"fake_game_client.exe");
  }

  // The client's configuration names `address`.
  void ServeConfig(const std::wstring& address) {
    // The served body is in the update configuration's format. RunJob reads its UpdAddr line as
    // the client's address.
    ASSERT_TRUE(control_->SetRule(L"/update/Config" + name_ + L".htm", L"body",
                                  {{L"text", L"[VerKey]\r\nUpdAddr=" + address + L"\r\n"}}));
  }
  std::wstring ClientPath() const { return L"/download/" + name_ + L".exe"; }
  // This narrows each wide unit by a plain cast, which is right only because name_ holds digits
  // and Latin letters.
  std::string ClientPathA() const { return "/download/" + std::string(name_.begin(), name_.end()) + ".exe"; }

  std::optional<driver::ControlClient> control_;
  std::wstring folder_;
  std::wstring name_;
  std::wstring client_;
  std::wstring program_;
  ClientDownloadSetup setup_;
};

std::wstring Title(HWND h) { return driver::WindowText(h); }

// PBM_GETPOS reads back the position that OnProgress last set on the bar.
int ProgressPos(HWND dialog) {
  return static_cast<int>(::SendMessageW(::GetDlgItem(dialog, IDC_DOWNLOAD_PROGRESS), PBM_GETPOS, 0, 0));
}

TEST_F(ClientDownloadTest, DownloadShowsProgressEndsWithDoneAndStartsTheClient) {
  ServeConfig(control_->BaseUrl() + ClientPath());
  ASSERT_TRUE(control_->SetRule(ClientPath(), L"slow", {{L"file", program_}, {L"total_ms", L"1500"},
                                                        {L"chunk", L"4096"}}));
  OwnerWindow hall;
  ClientDownloadDialog dialog(name_, hall.get(), setup_);
  // These values are written by the player thread and read here after join.
  std::atomic<bool> okDisabledWhileLoading{false};
  std::atomic<bool> escapeIgnored{false};
  std::atomic<int> midway{-1};
  std::thread player([&] {
    HWND h = nullptr;
    if (!driver::WaitUntil([&] { return (h = dialog.hwnd()) != nullptr; }, 5000)) return;
    // The loop polls until the title leaves the downloading text, which means the worker's done
    // report has arrived. On the way it records a part-way position and whether OK was disabled at
    // that moment.
    driver::WaitUntil([&] {
      const int pos = ProgressPos(h);
      if (pos > 0 && pos < 100) {
        midway = pos;
        okDisabledWhileLoading = !::IsWindowEnabled(::GetDlgItem(h, IDOK));
      }
      return Title(h) != L"游戏下载中...";
    }, 10000);
    ::PostMessageW(h, WM_KEYDOWN, VK_ESCAPE, 0);
    ::Sleep(200);
    // PreTranslateMessage swallows the posted Escape and OnCancel ignores other cancel requests,
    // so the dialog is still shown 200 ms later.
    escapeIgnored = ::IsWindowVisible(h) != FALSE;
    // OK is enabled in the done view and ends the dialog with IDOK.
    driver::ClickById(h, IDOK);
  });
  const INT_PTR result = dialog.DoModal();
  player.join();

  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.flow().View().title, u"下载完成");
  EXPECT_GT(midway.load(), 0) << "no progress was shown part-way";
  EXPECT_TRUE(okDisabledWhileLoading.load());
  EXPECT_TRUE(escapeIgnored.load());
  EXPECT_EQ(dialog.flow().PercentLabel(), u"已加载  100%");
  // The started client runs on its own, so the test waits for the ".started" file it leaves beside
  // itself.
  EXPECT_TRUE(driver::WaitUntil([&] { return Exists(client_ + L".started"); }, 5000))
      << "the downloaded client was not started";
  EXPECT_FALSE(Exists(folder_ + L"\\" + name_ + L".ini")) << "the configuration is deleted after reading";
  // The client's configuration is requested exactly once.
  EXPECT_EQ(control_->CountRequests("/update/Config" + std::string(name_.begin(), name_.end()) + ".htm"), 1);
}

TEST_F(ClientDownloadTest, UntrustedClientAddressFailsWithoutConnecting) {
  // The same server under a name that is not trusted.
  ServeConfig(L"http://localhost:" + std::to_wstring(control_->Port()) + ClientPath());
  OwnerWindow hall;
  ClientDownloadDialog dialog(name_, hall.get(), setup_);
  std::thread player([&] {
    HWND h = nullptr;
    if (!driver::WaitUntil([&] { return (h = dialog.hwnd()) != nullptr; }, 5000)) return;
    // OK becomes enabled only when the download has ended, here in the failed view. The dialog
    // reaches it without ever requesting the client's path.
    driver::WaitUntil([&] { return ::IsWindowEnabled(::GetDlgItem(h, IDOK)) != FALSE; }, 10000);
    driver::ClickById(h, IDOK);
  });
  const INT_PTR result = dialog.DoModal();
  player.join();
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.flow().View().title, u"下载失败");
  EXPECT_EQ(control_->CountRequests(ClientPathA()), 0);
  EXPECT_FALSE(Exists(client_));
}

TEST_F(ClientDownloadTest, CancelDuringASlowDownloadEndsAtOnceAndStartsNothing) {
  ServeConfig(control_->BaseUrl() + ClientPath());
  // A few large pieces a second apart: each read blocks for about a second, and
  // the whole body would have arrived a few seconds after the cancel.
  ASSERT_TRUE(control_->SetRule(ClientPath(), L"slow", {{L"file", program_}, {L"total_ms", L"6000"},
                                                        {L"chunk", L"131072"}}));
  OwnerWindow hall;
  ClientDownloadDialog dialog(name_, hall.get(), setup_);
  std::atomic<bool> running{false};
  // clicked is written by the player thread and read only after join.
  Clock::time_point clicked{};
  std::weak_ptr<const ClientDownloadJob> job;
  std::thread player([&] {
    HWND h = nullptr;
    if (!driver::WaitUntil([&] { return (h = dialog.hwnd()) != nullptr; }, 5000)) return;
    running = driver::WaitUntil([&] { return ProgressPos(h) > 0; }, 10000);
    // The weak pointer is taken before the click, while the dialog still holds the job.
    job = dialog.job();  // set before the first progress; changed only by the cancel below
    clicked = Clock::now();
    driver::ClickById(h, IDCANCEL);
  });
  const INT_PTR result = dialog.DoModal();
  const Clock::time_point ended = Clock::now();
  player.join();
  ASSERT_TRUE(running.load()) << "the download never got going";
  EXPECT_EQ(result, IDCANCEL);
  // StopWorker drops the job and the thread handle without waiting, so the dialog ends within half
  // a second although a read is still blocked.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - clicked).count(), 500);
  // The worker goes on until its blocked read returns; once it has ended,
  // nothing it downloaded was started.
  ASSERT_TRUE(driver::WaitUntil([&] { return job.expired(); }, 15000)) << "the worker never ended";
  EXPECT_FALSE(Exists(client_ + L".started"));
  // The owner window is enabled again once the modal dialog has ended.
  EXPECT_TRUE(::IsWindowEnabled(hall.get()));
}

// With an empty name, Start refuses and no worker runs. WM_CLOSE in the idle state ends the dialog
// with IDCANCEL.
TEST_F(ClientDownloadTest, ClosingAfterTheEndJustEndsAndWithoutANameNothingRuns) {
  OwnerWindow hall;
  ClientDownloadDialog idle(L"", hall.get(), setup_);
  std::thread player([&] {
    HWND h = nullptr;
    if (!driver::WaitUntil([&] { return (h = idle.hwnd()) != nullptr && ::IsWindowVisible(h); }, 5000)) return;
    ::PostMessageW(h, WM_CLOSE, 0, 0);
  });
  const INT_PTR result = idle.DoModal();
  player.join();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(idle.flow().State(), ClientDownloadState::kEnded);
  // An empty name would form "/update/Config.htm", and no request for it was made.
  EXPECT_EQ(control_->CountRequests("/update/Config.htm"), 0);
}

}  // namespace
}  // namespace verev::net
