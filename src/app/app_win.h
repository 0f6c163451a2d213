// The application object: the top of the program. It reads what this process
// is (its role, the platform addresses), builds the values every window below
// it needs, and runs the role. Nothing below it reaches back up into it.
#pragma once

#include <windows.h>

#include "net/http_win.h"
#include "net/platform_config.h"
#include "net/update_win.h"
#include "protocol/start_role_win.h"

namespace verev {

class App {
 public:
  // testOverrides: whether a platform.ini beside the executable may replace
  // the built-in platform addresses, and whether the windows take their test
  // seams (test builds only).
  explicit App(bool testOverrides);
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the whole life of this process; answers its exit code.
  int Run();

 private:
  void RunUninstallRole();
  void RunOneShotRole();
  void RunGameRole();
  void RunHallRole();
  // The self-update before anything else: automatic for a shortcut start when
  // due, forced for "/update". True when a new executable now runs instead.
  bool UpdateFirst();
  bool CheckForUpdate(bool forced);
  // The process must not end before its statistics request is over, but a
  // stalled server must not keep an invisible process alive either.
  void WaitForLastPing() const;

  ProcessStart start_;
  PlatformConfig platform_;
  net::PingSender pings_;
  net::UpdateTarget updateTarget_;  // what the last check found
  bool testOverrides_ = false;
};

}  // namespace verev
