// Start-up of every verev process: the role decides what runs.
#include "app/app_win.h"

#include <objidl.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "app/crash_dump_win.h"
#include "app/install_win.h"
#include "app/stats_win.h"
#include "app/uninstall_win.h"
#include "net/platform_config_win.h"
#include "app/process_values_win.h"
#include "fw/process_win.h"
#include "protocol/start_role_win.h"
#include "fw/message_loop_win.h"
#include "fw/com_win.h"
#include "game/game_prompt_win.h"
#include "game/game_window_win.h"
#include "hall/hall_window_win.h"
#include "net/http_win.h"
#include "net/update_win.h"
#include "services/cache_win.h"
#include "skin/skin_message_box_win.h"

#include "login/login_entry_win.h"

namespace verev {

HWND g_hHallWnd = nullptr;
int g_nTabIndex = 0;
std::wstring g_strGamePageUrl;

namespace {

constexpr wchar_t kProductCaption[] = L"Vintro - Caldrevan";

// What a game role keeps alive until its message loop ends: OLE for the browser
// control, and the frame with its view. Members end in reverse order, so the
// window (and the control in it) goes before OLE.
struct GameRoleState {
  fw::OleScope ole;
  game::GameWindow window;
};
std::unique_ptr<GameRoleState> g_gameRole;

// Statistics requests go out through the HTTP helper, handing over with the
// application object's two events.
void Ping(const std::wstring& address) { net::StartPing(address); }

void StartGdiplus(ULONG_PTR& token, bool& started) {
  Gdiplus::GdiplusStartupInput input;  // version 1, no debug callback, background thread on
  started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
}

}  // namespace

App& TheApp() {
  static App app;
  return app;
}

BOOL App::InitInstance(HINSTANCE instance) {
  instance_ = instance;
  SetUnhandledExceptionFilter(CrashDumpFilter);

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);

  g_strGamePageUrl = AsWide(Platform().WebGamePageUrl());
  role_ = GetStartRoleOfThisProcess();

  argTaken_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  pingDone_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  if (role_ == StartRole::kUninstall) {
    RunUninstallRole();
    return FALSE;
  }

  StartGdiplus(gdiplusToken_, gdiplusStarted_);

  if (role_ == StartRole::kFirstRun || role_ == StartRole::kChannel) return RunOneShotRoles();
  if (role_ == StartRole::kShortcut || role_ == StartRole::kInstalled) CountAndPing(stats::Counter::kGame, Ping);
  services::SetCacheLimit();
  if (role_ == StartRole::kGameTab || role_ == StartRole::kHallPage) return RunGameRole();
  RunHallRole();
  return FALSE;
}

void App::RunUninstallRole() {
  if (skin::SkinMessageBox(nullptr, L"确定要移除 VintroCaldrevanverev吗？", kProductCaption, 4) != IDYES) return;
  UninstallSelf(Ping);
  WaitForSingleObject(pingDone_, INFINITE);
}

BOOL App::RunOneShotRoles() {
  if (role_ == StartRole::kFirstRun) {
    InstallSelf();
    net::WriteDisableDays();
    CountAndPing(stats::Counter::kInst, Ping);
  } else {
    const std::wstring home = AsWide(Platform().parvexHome);
    ShellExecuteW(nullptr, L"open", home.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    CountAndPing(stats::Counter::kVintro, Ping);
  }
  // The process must not end before its statistics request is over.
  WaitForSingleObject(pingDone_, INFINITE);
  return FALSE;
}

BOOL App::RunGameRole() {
  auto state = std::make_unique<GameRoleState>();
  if (!state->ole.ok()) {
    game::ShowPrompt(nullptr, L"初始化OLE库失败", kProductCaption, 0);
    return FALSE;
  }
  // A game tab logs in first: 1 logged in (the game page address is set), 2 given up.
  if (role_ == StartRole::kGameTab && login::RunLoginWindow() != 1) {
    login::ReportAbandonedLogin(g_hHallWnd);
    return FALSE;
  }
  if (!state->window.Open(kProductCaption)) return FALSE;
  const HWND frame = state->window.frame().hwnd();
  SetWindowTextW(frame, kProductCaption);
  ShowWindow(frame, SW_HIDE);  // shown once its first page has loaded
  UpdateWindow(frame);
  g_gameRole = std::move(state);
  return TRUE;
}

void App::RunHallRole() {
  hall::HallWindow hall(AsWide(Platform().testGameProgram));
  fw::SetMainWindow(&hall);
  hall.DoModal();
  fw::SetMainWindow(nullptr);
}

int App::ExitInstance() {
  if (argTaken_) CloseHandle(argTaken_);
  if (pingDone_) CloseHandle(pingDone_);
  argTaken_ = pingDone_ = nullptr;
  if (gdiplusStarted_) Gdiplus::GdiplusShutdown(gdiplusToken_);
  gdiplusStarted_ = false;
  return 0;
}

int RunApplication(HINSTANCE instance) {
  fw::SetInstance(instance);
  App& app = TheApp();
  if (app.InitInstance(instance)) {
    fw::MessageLoop::Run();
    g_gameRole.reset();  // the window and its browser control end while OLE is still up
  }
  return app.ExitInstance();
}

}  // namespace verev
