// The application object: decides the role of this process and runs it.
#pragma once

#include <windows.h>

#include <string>

#include "protocol/start_role.h"

namespace verev {

class App {
 public:
  // Runs start-up; TRUE only when a game role created its frame and the
  // message loop should run.
  BOOL InitInstance(HINSTANCE instance);
  int ExitInstance();

  HINSTANCE instance() const { return instance_; }
  StartRole role() const { return role_; }

  // Hand-over between a ping thread and the thread that started it.
  HANDLE argTaken_ = nullptr;
  HANDLE pingDone_ = nullptr;
  ULONG_PTR gdiplusToken_ = 0;
  std::wstring pageTitle_;
  std::wstring pageUrl_;
  std::wstring updateAddress_;

 private:
  void RunUninstallRole();
  BOOL RunOneShotRoles();
  BOOL RunGameRole();
  void RunHallRole();

  HINSTANCE instance_ = nullptr;
  StartRole role_ = StartRole::kFirstRun;
  bool gdiplusStarted_ = false;
};

App& TheApp();

// Runs the whole life of the process; returns the process exit code.
int RunApplication(HINSTANCE instance);

}  // namespace verev
