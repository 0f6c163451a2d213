// The application object: the top of the program. It reads what this process
// is (its role, the platform addresses), builds the values every window below
// it needs, and runs the role. Nothing below it reaches back up into it.
#pragma once

#include <windows.h>

#include "net/http_win.h"
#include "net/platform_config.h"
#include "protocol/start_role_win.h"

namespace verev {

class App {
 public:
  App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the whole life of this process; answers its exit code.
  int Run();

 private:
  void RunUninstallRole();
  void RunOneShotRole();
  void RunGameRole();
  void RunHallRole();
  // The process must not end before its statistics request is over, but a
  // stalled server must not keep an invisible process alive either.
  void WaitForLastPing() const;

  ProcessStart start_;
  PlatformConfig platform_;
  net::PingSender pings_;
};

}  // namespace verev
