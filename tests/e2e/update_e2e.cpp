// The self-update as the player meets it: "/update", the automatic check of a
// shortcut start, the hall's "更新", and a release build that ignores a planted
// platform.ini. The new executable the server offers is a real program built
// with the tests (record_args.exe), so the copy that is started after a swap can
// be seen to run.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cwctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "base/build_config.h"
#include "base/wide_win.h"
#include "net/update_win.h"
#include "test_install.h"
#include "windriver.h"

namespace verev::e2e {
namespace {

using driver::Process;
using driver::WaitUntil;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kProgressTitle[] = L"版本更新中...";
constexpr wchar_t kCaption[] = L"Vintro - Caldrevan";
// The HKLM key that holds the launcher's update state values UpdTime and DisableDays.
constexpr wchar_t kStateKey[] = L"Software\\Vintro\\GameLogin\\EfVintro";
constexpr DWORD kStartMs = 15000;
// The control id clicked on the progress dialog to close it, as used by the cancel test.
constexpr int kTitleClose = 50000;

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Builds the key that the update configuration names for a file: the first 28 hex digits of its
// MD5 followed by "3001", so a 32-digit digest gives a 32-character key. The result is empty when
// the file cannot be hashed.
std::wstring KeyOf(const std::wstring& file) {
  std::wstring digest;
  if (!net::FileMd5Hex(file, digest)) return {};
  return digest.substr(0, 28) + L"3001";
}

std::wstring Lower(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return s;
}

// The update state of this prefix (HKLM): saved at the start of a test and put
// back at its end, so that no test decides for another whether a check is due.
class UpdateStateScope {
 public:
  // Both values are saved before DisableDays is overwritten, so the destructor can put back the
  // prefix's own state; a value that was absent is deleted again rather than written.
  UpdateStateScope() : updTime_(Read(L"UpdTime")), disableDays_(Read(L"DisableDays")) {
    Write(L"DisableDays", std::string(4, '\0'));  // no weekday blocks the check
  }
  ~UpdateStateScope() {
    Restore(L"UpdTime", updTime_);
    Restore(L"DisableDays", disableDays_);
  }
  static std::optional<std::string> Read(const wchar_t* name) {
    BYTE data[64] = {};
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kStateKey, name, RRF_RT_REG_BINARY, nullptr, data, &size) != ERROR_SUCCESS)
      return std::nullopt;
    return std::string(reinterpret_cast<char*>(data), size);
  }
  static void Write(const wchar_t* name, const std::string& bytes) {
    RegSetKeyValueW(HKEY_LOCAL_MACHINE, kStateKey, name, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
  }
  static void Remove(const wchar_t* name) { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kStateKey, name); }
  static void SetUpdatedToday() {
    SYSTEMTIME now{};
    GetSystemTime(&now);
    Write(L"UpdTime", std::string(reinterpret_cast<char*>(&now), sizeof now));
  }
  static bool UpdatedToday() {
    const std::optional<std::string> raw = Read(L"UpdTime");
    // Anything other than a 16-byte value, the size of a SYSTEMTIME, counts as not updated today;
    // only the UTC date is compared, not the time.
    if (!raw || raw->size() != 16) return false;
    SYSTEMTIME stored{}, now{};
    memcpy(&stored, raw->data(), 16);
    GetSystemTime(&now);
    return stored.wYear == now.wYear && stored.wMonth == now.wMonth && stored.wDay == now.wDay;
  }

 private:
  static void Restore(const wchar_t* name, const std::optional<std::string>& value) {
    if (value) Write(name, *value);
    else Remove(name);
  }
  std::optional<std::string> updTime_, disableDays_;
};

// Whether the files the system is to delete at the next reboot include `path`.
bool ScheduledForDeletion(const std::wstring& path) {
  // The multi-string is read into a fixed buffer of 32768 characters; a larger value makes the
  // read fail and counts as nothing scheduled.
  wchar_t data[32768] = {};
  DWORD size = sizeof data;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, L"System\\CurrentControlSet\\Control\\Session Manager",
                   L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ, nullptr, data, &size) != ERROR_SUCCESS)
    return false;
  const std::wstring all(data, size / sizeof(wchar_t));
  // This is a case-insensitive substring search over the whole multi-string, so an entry with a
  // prefix before the path still matches.
  return Lower(all).find(Lower(path)) != std::wstring::npos;
}

class UpdateE2e : public ::testing::Test {
 protected:
  // Skips the test when no server is set; otherwise it clears the server's rules and counters and
  // loads record_args.exe, whose bytes each Offer serves as the new executable and which must not
  // be empty.
  void SetUp() override {
    std::optional<driver::ControlClient> control = driver::ControlClient::FromEnvironment();
    if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
    control_.emplace(*control);
    ASSERT_TRUE(control_->Reset());
    newProgram_ = driver::BesideThisExe(L"record_args.exe");
    newBytes_ = driver::ReadFileBytes(newProgram_).value_or("");
    ASSERT_FALSE(newBytes_.empty());
  }
  void TearDown() override {
    // Ends any fake game tab left by a test, then the launcher, before the installation is
    // destroyed, since Windows cannot delete the folder while its executable runs; the server is
    // reset last.
    for (HWND w : driver::FindTopWindows({.className = L"VerevFakeGameTab"})) {
      DWORD pid = driver::WindowProcessId(w);
      if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(p, 0);
        WaitForSingleObject(p, 2000);
        CloseHandle(p);
      }
    }
    if (verev_) verev_->Terminate();
    verev_.reset();
    install_.reset();
    if (control_) control_->Reset();
  }

  void Install(const std::wstring& program = L"verev.exe") {
    // Updates are really offered, and the hall's game is the fake_game_tab.exe built beside the
    // runner; the copy's original bytes are kept for comparison after an update or a refusal.
    install_.emplace(InstallOptions{
        .offerUpdates = true,
        .program = program,
        .platform = {{L"TestGameProgram", driver::BesideThisExe(L"fake_game_tab.exe")}}});
    ASSERT_TRUE(install_->ok());
    originalBytes_ = driver::ReadFileBytes(install_->exe()).value_or("");
  }
  // The update configuration names `key`; the new executable comes slowly enough
  // for its dialog to be seen.
  void Offer(const std::wstring& key, int totalMs = 1500) {
    const std::wstring text = L"[VerKey]\r\nEfVintro=" + key + L"\r\nUpdAddr=" + install_->serverBase() +
                              L"/download/new.exe\r\n";
    ASSERT_TRUE(control_->SetRule(L"/update/ConfigEfVintro.htm", L"body", {{L"text", text}}));
    ASSERT_TRUE(control_->SetRuleBody(L"/download/new.exe", L"slow", newBytes_,
                                      {{L"chunk", L"16384"}, {L"total_ms", std::to_wstring(totalMs)}}));
  }
  HWND WaitForProgress(DWORD pid = 0, DWORD ms = kStartMs) const {
    return driver::WaitForTopWindow(
        {.title = kProgressTitle, .className = L"#32770", .processId = pid, .visibleOnly = true}, ms);
  }
  HWND WaitForHall(DWORD ms = kStartMs) const {
    return verev_->WaitForWindow({.title = kCaption, .className = L"#32770", .processId = verev_->Id()}, ms);
  }
  // Returns -1 when the count cannot be read, so a failed read never equals the 0 or 1 that the
  // tests expect.
  int ConfigRequests() const { return control_->CountRequests("/update/ConfigEfVintro.htm").value_or(-1); }

  std::optional<driver::ControlClient> control_;
  std::optional<TestInstall> install_;
  std::optional<Process> verev_;
  std::wstring newProgram_;
  std::string newBytes_;
  std::string originalBytes_;
  // It is built before SetUp and destroyed after TearDown, so each test starts and ends with the
  // same registry state.
  UpdateStateScope state_;
};

TEST_F(UpdateE2e, UpdateRoleDownloadsSwapsStartsTheNewFileAndRecordsTheDay) {
  Install();
  Offer(KeyOf(newProgram_));
  // UpdTime is removed so the check is due, and a record of today found afterwards can only come
  // from this update.
  UpdateStateScope::Remove(L"UpdTime");
  verev_ = Process::Start(install_->exe(), L"/update");
  ASSERT_TRUE(verev_);
  EXPECT_TRUE(WaitForProgress(verev_->Id())) << "no progress dialog during the download";
  ASSERT_TRUE(verev_->WaitForExit(30000)) << "the updating process did not end after the swap";
  EXPECT_TRUE(driver::ReadFileBytes(install_->exe()).value_or("") == newBytes_) << "the new executable is not in place";
  // The launcher is renamed to OldEfVintro.exe rather than deleted, and it is left for the system
  // to remove at the next reboot.
  EXPECT_TRUE(driver::ReadFileBytes(install_->File(L"OldEfVintro.exe")).value_or("") == originalBytes_) << "the old launcher was not kept aside";
  EXPECT_TRUE(ScheduledForDeletion(install_->File(L"OldEfVintro.exe")));
  EXPECT_FALSE(Exists(install_->File(L"NewEfVintro.exe")));
  // The new file was started at the launcher's path, without arguments.
  ASSERT_TRUE(WaitUntil([&] { return Exists(install_->File(L"record_args.txt")); }, 10000));
  const std::string line = driver::ReadFileBytes(install_->File(L"record_args.txt")).value_or("");
  // The recorded command line must name the launcher's own path, verev.exe followed by a closing
  // quote, and must carry no /update switch.
  EXPECT_NE(line.find("verev.exe\""), std::string::npos) << line;
  EXPECT_EQ(line.find("/update"), std::string::npos) << line;
  EXPECT_TRUE(UpdateStateScope::UpdatedToday());
}

TEST_F(UpdateE2e, ADownloadThatDoesNotMatchTheKeyIsRefusedAndTheOldLauncherGoesOn) {
  Install();
  Offer(L"0123456789abcdef0123456789ab3001");  // names some other file
  UpdateStateScope::Remove(L"UpdTime");
  verev_ = Process::Start(install_->exe(), L"/update");
  ASSERT_TRUE(verev_);
  EXPECT_TRUE(WaitForHall()) << "the launcher did not go on as a hall";
  EXPECT_TRUE(driver::ReadFileBytes(install_->exe()).value_or("") == originalBytes_) << "the launcher was changed";
  EXPECT_FALSE(Exists(install_->File(L"NewEfVintro.exe"))) << "the refused download was kept";
  EXPECT_FALSE(Exists(install_->File(L"OldEfVintro.exe")));
  // UpdTime was removed before the start, so any value now would have been written by this refused
  // attempt.
  EXPECT_FALSE(UpdateStateScope::Read(L"UpdTime")) << "UpdTime written without an update";
  EXPECT_FALSE(Exists(install_->File(L"record_args.txt")));
}

TEST_F(UpdateE2e, CancelDuringASlowBodyEndsTheDialogAtOnceAndTheHallComesUp) {
  Install();
  // A 60-second body keeps the download running while the dialog is cancelled.
  Offer(KeyOf(newProgram_), 60000);
  verev_ = Process::Start(install_->exe(), L"/update");
  ASSERT_TRUE(verev_);
  const HWND dialog = WaitForProgress(verev_->Id());
  ASSERT_TRUE(dialog);
  // Waiting for the first 16384-byte chunk to land in NewEfVintro.exe makes sure the cancel falls
  // in the middle of the body.
  ASSERT_TRUE(WaitUntil([&] { return driver::ReadFileBytes(install_->File(L"NewEfVintro.exe")).value_or("").size() >= 16384; }, 10000));
  const auto closed = Clock::now();
  ASSERT_TRUE(driver::ClickById(dialog, kTitleClose));
  ASSERT_TRUE(driver::WaitForWindowGone(dialog, 2000));
  // The dialog must vanish within 500 ms of the click, not when the slow body ends.
  EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - closed).count(), 500);
  const HWND hall = WaitForHall();
  ASSERT_TRUE(hall) << "the launcher did not go on after the cancel";
  DWORD_PTR answer = 0;
  // Checks that the hall's thread handles a message within a second.
  EXPECT_TRUE(SendMessageTimeoutW(hall, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer)) << "the hall does not answer";
  EXPECT_TRUE(driver::ReadFileBytes(install_->exe()).value_or("") == originalBytes_) << "the launcher was changed";
  EXPECT_FALSE(Exists(install_->File(L"OldEfVintro.exe")));
}

TEST_F(UpdateE2e, AutomaticCheckRunsAtAShortcutStartWhenDueAndNotTwiceADay) {
  Install();
  const std::wstring ownKey = KeyOf(install_->exe());
  Offer(ownKey);  // the running version: the check finds nothing to install
  // With UpdTime removed, a shortcut start is due for a check, so exactly one configuration
  // request is expected.
  UpdateStateScope::Remove(L"UpdTime");
  verev_ = Process::Start(install_->exe(), L"/EfVintroD");
  ASSERT_TRUE(verev_);
  ASSERT_TRUE(WaitForHall());
  EXPECT_EQ(ConfigRequests(), 1);
  verev_->Terminate();

  // Marking today as updated must suppress the check; Reset clears the rules and the counts, so
  // the offer is set again before the second start.
  UpdateStateScope::SetUpdatedToday();
  ASSERT_TRUE(control_->Reset());
  Offer(ownKey);
  verev_ = Process::Start(install_->exe(), L"/EfVintroD");
  ASSERT_TRUE(verev_);
  ASSERT_TRUE(WaitForHall());
  EXPECT_EQ(ConfigRequests(), 0) << "checked again on the day of an update";
}

class HallUpdateE2e : public UpdateE2e {
 protected:
  // Chooses "更新" in the tray menu: Up three times from the bottom ("退出", "设置...", "更新").
  void ChooseUpdate(HWND hall) {
    // Posts the tray message to the hall with WM_RBUTTONUP as its lParam, as a right click on the
    // icon would, then waits for a visible menu window (class #32768) of the launcher.
    ASSERT_TRUE(driver::Post(hall, WM_USER + 1, 1, WM_RBUTTONUP));
    ASSERT_TRUE(driver::WaitForTopWindow({.className = L"#32768", .processId = verev_->Id(), .visibleOnly = true}, 5000))
        << "no tray menu";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver::SendKey({VK_UP, 0}));
    ASSERT_TRUE(driver::SendKey({VK_RETURN, 0}));
  }
};

TEST_F(HallUpdateE2e, UpToDateShowsTheMessage) {
  Install();
  Offer(KeyOf(install_->exe()));
  verev_ = Process::Start(install_->exe(), L"/EfVintroD");
  ASSERT_TRUE(verev_);
  const HWND hall = WaitForHall();
  ASSERT_TRUE(hall);
  ChooseUpdate(hall);
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        // The message box is the visible window with the launcher's caption and process that has a
        // 0xFFFF text child.
        for (HWND w : driver::FindTopWindows({.title = kCaption, .processId = verev_->Id(), .visibleOnly = true}))
          if (driver::ChildById(w, 0xFFFF)) box = w;
        return box != nullptr;
      },
      10000))
      << "no message";
  EXPECT_EQ(driver::WindowText(driver::ChildById(box, 0xFFFF)), L"已经是最新版本，无需进行更新。");
  EXPECT_GE(ConfigRequests(), 1);
  ASSERT_TRUE(driver::ClickById(box, 5000));
  EXPECT_FALSE(verev_->WaitForExit(0)) << "the hall ended";
}

TEST_F(HallUpdateE2e, AnUpdateStartsTheUpdateRoleAndTheHallEnds) {
  Install();
  // The 60-second body keeps the new update process in its progress dialog long enough to be
  // found.
  Offer(KeyOf(newProgram_), 60000);
  UpdateStateScope::SetUpdatedToday();  // so the shortcut start itself does not update
  verev_ = Process::Start(install_->exe(), L"/EfVintroD");
  ASSERT_TRUE(verev_);
  const HWND hall = WaitForHall();
  ASSERT_TRUE(hall);
  ChooseUpdate(hall);
  EXPECT_TRUE(verev_->WaitForExit(10000)) << "the hall did not end";
  // Searched without a process id, since the dialog belongs to a process the hall started; its id
  // is then checked against the hall's.
  const HWND dialog = WaitForProgress();
  ASSERT_TRUE(dialog) << "no update process";
  const DWORD pid = driver::WindowProcessId(dialog);
  EXPECT_NE(pid, verev_->Id());
  // This process is not verev_, so TearDown would not end it; it is terminated here before the
  // installation folder is removed.
  if (HANDLE p = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(p, 0);
    WaitForSingleObject(p, 5000);
    CloseHandle(p);
  }
}

TEST(ReleaseBuild, APlantedPlatformIniIsIgnored) {
  std::optional<driver::ControlClient> control = driver::ControlClient::FromEnvironment();
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
  const char* xdg = std::getenv("VEREV_XDG_LOG");
  if (!xdg) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  std::wstring browserLog = L"Z:";
  // Turns the Unix path in VEREV_XDG_LOG into a path on Wine's Z: drive, which maps the Unix root,
  // by replacing each '/' with a backslash; characters are widened one byte at a time, which holds
  // for ASCII paths.
  for (const char* p = xdg; *p; ++p) browserLog += (*p == '/') ? L'\\' : static_cast<wchar_t>(*p);
  // If the built-in statistics host starts with this server's base URL, requests to the planted
  // host and the built-in one could not be told apart, so the test skips.
  if (AsWide(build::kStatHost).rfind(control->BaseUrl(), 0) == 0)
    GTEST_SKIP() << "the server of this run listens where the built-in hosts point";
  ASSERT_TRUE(control->Reset());
  const std::wstring marker = L"planted-" + std::to_wstring(GetTickCount());
  TestInstall install({.program = L"verev_release.exe",
                       .platform = {{L"ParvexHome", control->BaseUrl() + L"/" + marker}}});
  ASSERT_TRUE(install.ok());
  // Only log bytes written after this point are searched, so entries from earlier tests cannot
  // satisfy or fail the check.
  const size_t logBefore = driver::ReadFileBytes(browserLog).value_or("").size();
  auto verev = Process::Start(install.exe(), L"/ZuvoD");
  ASSERT_TRUE(verev);
  ASSERT_TRUE(verev->WaitForExit(90000));
  const std::string builtIn = ToUtf8(build::kParvexHost);
  std::string opened;
  EXPECT_TRUE(WaitUntil(
      [&] {
        opened = driver::ReadFileBytes(browserLog).value_or("").substr(logBefore);
        return opened.find(builtIn) != std::string::npos;
      },
      10000))
      << "the built-in home page was not opened; opened: " << opened;
  EXPECT_EQ(opened.find(ToUtf8(AsU16(marker))), std::string::npos) << "the planted home page was opened";
  // Reset cleared the counts, so any /active.htm request would have come from the planted
  // StatHost.
  EXPECT_EQ(control->CountRequests("/active.htm").value_or(-1), 0) << "the planted statistics host was asked";
}

}  // namespace
}  // namespace verev::e2e
