// The update progress dialog against the local platform server: IDOK only for a
// whole file, and a cancel that ends the dialog at once even while the download
// is blocked in a read.
#include "net/update_progress_dialog_win.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>

#include "base/wide_win.h"
#include "net/platform_config.h"
#include "windriver.h"

namespace verev::net {
namespace {

using Clock = std::chrono::steady_clock;

long long FileSize(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return data.nFileSizeLow;
}

// The dialog of this process, once it is shown.
HWND WaitForProgressDialog(DWORD ms = 5000) {
  HWND found = nullptr;
  driver::WaitUntil(
      [&] {
        found = driver::FindTopWindow({.title = kUpdateProgressTitle, .className = L"#32770",
                                       .processId = ::GetCurrentProcessId(), .visibleOnly = true});
        return found != nullptr;
      },
      ms);
  return found;
}

class NetUpdateProgress : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<driver::ControlClient> control = driver::ControlClient::FromEnvironment();
    if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set (run through tools/wine/run_e2e.sh)";
    control_.emplace(*control);
    ASSERT_TRUE(control_->Reset());
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"verev_progress_" + std::to_wstring(::GetCurrentProcessId()) + L".exe";
    ::DeleteFileW(path_.c_str());
  }
  void TearDown() override {
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
    if (control_) control_->Reset();
  }
  UpdateProgressDialog Dialog(const std::wstring& address) {
    return UpdateProgressDialog(address, path_, BuiltInPlatformConfig().trustedDomains);
  }

  std::optional<driver::ControlClient> control_;
  std::wstring path_;
};

TEST_F(NetUpdateProgress, AWholeFileEndsWithOkAndAFullBar) {
  ASSERT_TRUE(control_->SetRule(L"/dl/new.exe", L"slow", {{L"size", L"20000"}, {L"total_ms", L"1500"}}));
  UpdateProgressDialog dialog = Dialog(control_->BaseUrl() + L"/dl/new.exe");
  struct Seen {
    bool topmost = false;
    int lastPos = -1;
    RECT rect{};
  } seen;
  std::thread watcher([&] {
    const HWND h = WaitForProgressDialog();
    if (!h) return;
    ::GetWindowRect(h, &seen.rect);
    const HWND bar = ::GetDlgItem(h, 1000);
    seen.topmost = (::GetWindowLongW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    while (::IsWindow(h)) {
      DWORD_PTR pos = 0;
      if (::SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 500, &pos)) seen.lastPos = int(pos);
      ::Sleep(10);
    }
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  watcher.join();
  EXPECT_TRUE(seen.topmost);
  EXPECT_GE(seen.lastPos, 90) << "the bar did not follow the download";
  const std::optional<std::string> bytes = driver::ReadFileBytes(path_);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 20000u);
  // Centred on the screen.
  const int screenMid = ::GetSystemMetrics(SM_CXSCREEN) / 2;
  EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2, screenMid, 2);
}

TEST_F(NetUpdateProgress, FailuresEndWithCancelWithoutAMessage) {
  const std::wstring port = std::to_wstring(control_->Port());
  ASSERT_TRUE(control_->SetRule(L"/dl/missing.exe", L"404"));
  ASSERT_TRUE(control_->SetRule(L"/dl/cut.exe", L"short", {{L"size", L"20000"}, {L"cut", L"5000"}}));
  const struct {
    std::wstring address;
    bool fileAfter;
  } cases[] = {
      {L"http://127.1:" + port + L"/dl/any.exe", false},  // untrusted: nothing is opened
      {L"", false},
      {control_->BaseUrl() + L"/dl/missing.exe", true},
      {control_->BaseUrl() + L"/dl/cut.exe", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(AsU16(c.address)));
    UpdateProgressDialog dialog = Dialog(c.address);
    const auto start = Clock::now();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 5000);
    EXPECT_FALSE(dialog.job()->Complete());
    if (!c.fileAfter) {
      EXPECT_EQ(FileSize(path_), -1) << "a refused address left a file";
    }
    ::DeleteFileW(path_.c_str());
  }
  EXPECT_EQ(control_->CountRequests("/dl/any.exe").value_or(-1), 0);
}

TEST_F(NetUpdateProgress, CancelDuringABlockedReadEndsAtOnceAndTheFileIsNeverComplete) {
  // 512-byte pieces 4 s apart: after the first piece the download waits in a
  // read that closing its request does not end under Wine.
  ASSERT_TRUE(control_->SetRule(L"/dl/stall.exe", L"slow",
                                {{L"size", L"4096"}, {L"chunk", L"512"}, {L"total_ms", L"32000"}}));
  UpdateProgressDialog dialog = Dialog(control_->BaseUrl() + L"/dl/stall.exe");
  Clock::time_point closedAt{};
  int piecesAtClose = -1;
  std::thread player([&] {
    const HWND h = WaitForProgressDialog();
    if (!h) return;
    // The bar shows the pieces that arrived (12 or 13 % each); the file on disk
    // may lag behind them in the runtime's buffer until it is closed.
    const HWND bar = ::GetDlgItem(h, 1000);
    auto position = [bar] {
      DWORD_PTR pos = 0;
      ::SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, 500, &pos);
      return int(pos);
    };
    driver::WaitUntil([&] { return position() > 0; }, 10000);
    ::Sleep(200);  // inside the 4 s gap before the next piece: the read is blocked
    piecesAtClose = (position() * 4096 / 100 + 256) / 512;
    closedAt = Clock::now();
    driver::ClickById(h, skin::kIdTitleClose);  // the skinned close button
  });
  const INT_PTR result = dialog.DoModal();
  const auto ended = Clock::now();
  player.join();
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_NE(closedAt, Clock::time_point{}) << "the dialog never showed";
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(ended - closedAt).count(), 500);
  EXPECT_GE(piecesAtClose, 1) << "closed before the first piece arrived";

  // This thread answers messages at once although the download has not ended.
  const std::shared_ptr<DownloadJob> job = dialog.job();
  EXPECT_FALSE(job->Finished());
  EXPECT_TRUE(job->Cancelled());
  // Once the pending read returns, nothing more is written and nothing says complete.
  ASSERT_TRUE(driver::WaitUntil([&] { return job->Finished(); }, 15000));
  EXPECT_FALSE(job->Complete());
  EXPECT_EQ(FileSize(path_), piecesAtClose * 512) << "the piece that arrived after the cancel was written";
}

TEST_F(NetUpdateProgress, EnterDoesNotEndTheDialog) {
  ASSERT_TRUE(control_->SetRule(L"/dl/slow.exe", L"slow", {{L"size", L"4096"}, {L"total_ms", L"2500"}}));
  UpdateProgressDialog dialog = Dialog(control_->BaseUrl() + L"/dl/slow.exe");
  bool pressed = false;
  std::thread player([&] {
    const HWND h = WaitForProgressDialog();
    if (!h) return;
    pressed = ::PostMessageW(h, WM_COMMAND, IDOK, 0) != FALSE;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  player.join();
  EXPECT_TRUE(pressed);
  // Had Enter ended it, the 2.5 s download would still be running now.
  EXPECT_TRUE(dialog.job()->Complete());
}

}  // namespace
}  // namespace verev::net
