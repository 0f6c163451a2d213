// Start-up of every verev process: the role decides what runs.
#include "app/app_win.h"

#include <objidl.h>
#include <commctrl.h>
#include <gdiplus.h>
#include <shellapi.h>
#include <shlobj.h>

#include "app/crash_dump_win.h"
#include "app/platform_win.h"
#include "app/process_values_win.h"
#include "app/process_win.h"
#include "app/start_role_win.h"

namespace verev {

HWND g_hHallWnd = nullptr;
int g_nTabIndex = 0;
std::wstring g_strGamePageUrl;

namespace {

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

  if (m_role == StartRole::kUninstall) return FALSE;  // removal comes with the installer

  StartGdiplus(m_gdiplusToken, m_gdiplusStarted);

  if (m_role == StartRole::kFirstRun || m_role == StartRole::kChannel) return RunOneShotRoles();
  if (m_role == StartRole::kGameTab || m_role == StartRole::kHallPage) return RunGameRole();
  RunHallRole();
  return FALSE;
}

BOOL CTollane3App::RunOneShotRoles() {
  if (m_role == StartRole::kChannel) {
    const std::wstring home = AsWide(Platform().parvexHome);
    ShellExecuteW(nullptr, L"open", home.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
  }
  return FALSE;
}

BOOL CTollane3App::RunGameRole() {
  if (FAILED(OleInitialize(nullptr))) return FALSE;
  OleUninitialize();
  return FALSE;
}

void CTollane3App::RunHallRole() {}

int CTollane3App::ExitInstance() {
  if (m_hArgTaken) CloseHandle(m_hArgTaken);
  if (m_hPingDone) CloseHandle(m_hPingDone);
  m_hArgTaken = m_hPingDone = nullptr;
  if (m_gdiplusStarted) Gdiplus::GdiplusShutdown(m_gdiplusToken);
  m_gdiplusStarted = false;
  return 0;
}

int RunApplication(HINSTANCE instance) {
  CTollane3App& app = TheApp();
  if (app.InitInstance(instance)) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return app.ExitInstance();
}

}  // namespace verev
