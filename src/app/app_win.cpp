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
#include "app/platform_win.h"
#include "app/process_values_win.h"
#include "app/process_win.h"
#include "app/start_role_win.h"
#include "fw/app_win.h"
#include "fw/com_win.h"
#include "game/game_prompt_win.h"
#include "game/game_window_win.h"
#include "hall/hall_dlg_win.h"
#include "net/http_win.h"
#include "net/update_win.h"
#include "services/cache_win.h"
#include "skin/message_box_win.h"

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

CTollane3App& TheApp() {
  static CTollane3App app;
  return app;
}

BOOL CTollane3App::InitInstance(HINSTANCE instance) {
  m_hInstance = instance;
  SetUnhandledExceptionFilter(CrashDumpFilter);

  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0xFF};
  InitCommonControlsEx(&controls);

  g_strGamePageUrl = AsWide(Platform().WebGamePageUrl());
  m_role = GetStartRoleOfThisProcess();

  m_hArgTaken = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_hPingDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);

  if (m_role == StartRole::kUninstall) {
    RunUninstallRole();
    return FALSE;
  }

  StartGdiplus(m_gdiplusToken, m_gdiplusStarted);

  if (m_role == StartRole::kFirstRun || m_role == StartRole::kChannel) return RunOneShotRoles();
  if (m_role == StartRole::kShortcut || m_role == StartRole::kInstalled) CountAndPing(stats::Counter::kGame, Ping);
  services::SetCacheLimit();
  if (m_role == StartRole::kGameTab || m_role == StartRole::kHallPage) return RunGameRole();
  RunHallRole();
  return FALSE;
}

void CTollane3App::RunUninstallRole() {
  if (skin::SkinMessageBox(nullptr, L"确定要移除 VintroCaldrevanverev吗？", kProductCaption, 4) != IDYES) return;
  UninstallSelf(Ping);
  WaitForSingleObject(m_hPingDone, INFINITE);
}

BOOL CTollane3App::RunOneShotRoles() {
  if (m_role == StartRole::kFirstRun) {
    InstallSelf();
    net::WriteDisableDays();
    CountAndPing(stats::Counter::kInst, Ping);
  } else {
    const std::wstring home = AsWide(Platform().parvexHome);
    ShellExecuteW(nullptr, L"open", home.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
    CountAndPing(stats::Counter::kVintro, Ping);
  }
  // The process must not end before its statistics request is over.
  WaitForSingleObject(m_hPingDone, INFINITE);
  return FALSE;
}

BOOL CTollane3App::RunGameRole() {
  auto state = std::make_unique<GameRoleState>();
  if (!state->ole.ok()) {
    game::ShowPrompt(nullptr, L"初始化OLE库失败", kProductCaption, 0);
    return FALSE;
  }
  // A game tab logs in first: 1 logged in (the game page address is set), 2 given up.
  if (m_role == StartRole::kGameTab && login::RunLoginWindow() != 1) {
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

void CTollane3App::RunHallRole() {
  hall::CTollane3Dlg hall(AsWide(Platform().testGameProgram));
  fw::SetMainWindow(&hall);
  hall.DoModal();
  fw::SetMainWindow(nullptr);
}

int CTollane3App::ExitInstance() {
  if (m_hArgTaken) CloseHandle(m_hArgTaken);
  if (m_hPingDone) CloseHandle(m_hPingDone);
  m_hArgTaken = m_hPingDone = nullptr;
  if (m_gdiplusStarted) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusStarted = false;
  return 0;
}

int RunApplication(HINSTANCE instance) {
  fw::SetInstance(instance);
  CTollane3App& app = TheApp();
  if (app.InitInstance(instance)) {
    fw::MessageLoop::Run();
    g_gameRole.reset();  // the window and its browser control end while OLE is still up
  }
  return app.ExitInstance();
}

}  // namespace verev
