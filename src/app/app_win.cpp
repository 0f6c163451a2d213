// Start-up of every verev process: the role decides what runs.
#include "app/app_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include "app/crash_dump_win.h"
#include "app/install_win.h"
#include "app/stats_win.h"
#include "app/uninstall_win.h"
#include "base/wide_win.h"
#include "fw/com_win.h"
#include "fw/message_loop_win.h"
#include "game/game_prompt_win.h"
#include "game/game_window_win.h"
#include "hall/hall_window_win.h"
#include "login/login_entry_win.h"
#include "net/platform_config_win.h"
#include "net/update_apply_win.h"
#include "net/update_win.h"
#include "fw/process_win.h"
#include "services/cache_win.h"
#include "services/sound_mute_win.h"
#include "skin/gdiplus_win.h"
#include "skin/skin_message_box_win.h"

namespace verev {
namespace {

constexpr wchar_t kProductCaption[] = L"Vintro - Caldrevan";
constexpr DWORD kLastPingWaitMs = 60000;

}  // namespace

App::App(bool testOverrides)
    : start_(ReadProcessStart()),
      platform_(testOverrides ? LoadPlatformConfig() : BuiltInPlatformConfig()),
      testOverrides_(testOverrides) {}

int App::Run() {
  SetUnhandledExceptionFilter(CrashDumpFilter);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);

  if (start_.role == StartRole::kUninstall) {
    RunUninstallRole();
    return 0;
  }
  const skin::GdiplusSession gdiplus;  // the update dialog's skin needs it already
  if (UpdateFirst()) return 0;
  if (start_.role == StartRole::kFirstRun || start_.role == StartRole::kChannel) {
    RunOneShotRole();
    return 0;
  }
  const PingStarter ping = [this](const std::wstring& address) { pings_.Start(address); };
  if (start_.role == StartRole::kShortcut || start_.role == StartRole::kInstalled)
    CountAndPing(stats::Counter::kGame, platform_, ping);
  services::SetCacheLimit();
  if (start_.role == StartRole::kGameTab || start_.role == StartRole::kHallPage) {
    RunGameRole();
  } else {
    RunHallRole();
  }
  return 0;
}

bool App::CheckForUpdate(bool forced) {
  return net::CheckForUpdate(forced, start_.role, platform_, updateTarget_) != 0;
}

bool App::UpdateFirst() {
  bool apply = false;
  if (start_.role == StartRole::kUpdate) {
    CheckForUpdate(true);  // only to learn the address and key; the update is applied regardless
    apply = true;
  } else if (start_.role == StartRole::kShortcut || start_.role == StartRole::kFirstRun) {
    apply = CheckForUpdate(false);  // answers at once for the first run
  }
  if (!apply) return false;
  return net::ApplyUpdateAndRestart({updateTarget_, platform_.trustedDomains, ExePath()});
}

void App::WaitForLastPing() const { pings_.WaitDone(kLastPingWaitMs); }

void App::RunUninstallRole() {
  if (skin::SkinMessageBox(nullptr, L"确定要移除 VintroCaldrevanverev吗？", kProductCaption, 4) != IDYES) return;
  UninstallSelf(platform_, [this](const std::wstring& address) { pings_.Start(address); });
  WaitForLastPing();
}

void App::RunOneShotRole() {
  const PingStarter ping = [this](const std::wstring& address) { pings_.Start(address); };
  if (start_.role == StartRole::kFirstRun) {
    InstallSelf();
    net::WriteDisableDays();
    CountAndPing(stats::Counter::kInst, platform_, ping);
  } else {
    const std::wstring home = AsWide(platform_.parvexHome);
    ShellExecuteW(nullptr, L"open", home.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    CountAndPing(stats::Counter::kVintro, platform_, ping);
  }
  WaitForLastPing();
}

void App::RunGameRole() {
  // Lives until the process ends: an audio interception it installs is removed
  // only after the browser and everything it loaded are gone.
  services::ProcessMute processMute;
  const fw::OleScope ole;
  if (!ole.ok()) {
    game::ShowPrompt(nullptr, L"初始化OLE库失败", kProductCaption, 0);
    return;
  }
  const HWND hall = reinterpret_cast<HWND>(static_cast<uintptr_t>(start_.game.hallWindow));
  game::GameSession session;
  session.hall = hall;
  session.tabIndex = start_.game.tabIndex;
  session.webGamePageUrl = AsWide(platform_.WebGamePageUrl());
  session.gamePageUrl = session.webGamePageUrl;
  session.parvexHome = AsWide(platform_.parvexHome);
  session.clientDownload = net::MakeClientDownloadSetup(platform_);
  // A game tab logs in first; a hall page opens the web-game page at once.
  if (start_.role == StartRole::kGameTab) {
    const login::LoginOutcome login =
        login::RunLoginWindow(login::GameLoginContext(hall, start_.game.tabIndex, platform_));
    if (login.result != 1) {
      login::ReportAbandonedLogin(hall);
      return;
    }
    session.gamePageUrl = login.gamePageUrl;
  }
  // The window (and the browser control in it) ends before OLE does.
  game::GameWindow window(std::move(session), processMute);
  if (!window.Open(kProductCaption)) return;
  const HWND frame = window.frame().hwnd();
  SetWindowTextW(frame, kProductCaption);
  ShowWindow(frame, SW_HIDE);  // shown once its first page has loaded
  UpdateWindow(frame);
  fw::MessageLoop::Run();
}

void App::RunHallRole() {
  // For the preload's browser control; the hall itself does without.
  const fw::OleScope ole;
  hall::HallExtras extras;
  extras.notice = net::MakeNoticeSetup(platform_);
  if (ole.ok()) {
    extras.createPreload = [this](HWND hall) { return login::CreatePreloadLogin(hall, platform_); };
  }
  extras.checkForUpdate = [this] { return CheckForUpdate(true); };
  extras.acceptTestFault = testOverrides_;
  hall::HallWindow hall(AsWide(platform_.testGameProgram), std::move(extras));
  hall.DoModal();
}

}  // namespace verev
