// The application object: decides the role of this process and runs it.
#pragma once

#include <windows.h>

#include <string>

#include "app/start_role.h"

namespace verev {

class CTollane3App {
 public:
  // Runs start-up; TRUE only when a game role created its frame and the
  // message loop should run.
  BOOL InitInstance(HINSTANCE instance);
  int ExitInstance();

  HINSTANCE instance() const { return m_hInstance; }
  StartRole role() const { return m_role; }

  // Hand-over between a ping thread and the thread that started it.
  HANDLE m_hArgTaken = nullptr;
  HANDLE m_hPingDone = nullptr;
  ULONG_PTR m_gdiplusToken = 0;
  std::wstring m_strPageTitle;
  std::wstring m_strPageUrl;
  std::wstring m_strUpdateAddress;

 private:
  void RunUninstallRole();
  BOOL RunOneShotRoles();
  BOOL RunGameRole();
  void RunHallRole();

  HINSTANCE m_hInstance = nullptr;
  StartRole m_role = StartRole::kFirstRun;
  bool m_gdiplusStarted = false;
};

CTollane3App& TheApp();

// Runs the whole life of the process; returns the process exit code.
int RunApplication(HINSTANCE instance);

}  // namespace verev
