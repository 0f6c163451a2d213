// Entry point of verev.exe: hands over to the application object.
#include <windows.h>

#include "app/app_win.h"
#include "app/crash_dump_win.h"

// Set per executable by the build: only test builds honour test-only overrides.
#ifndef VEREV_TEST_HOOKS
#error "VEREV_TEST_HOOKS must be defined (0 or 1) by the build"
#endif

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // A handler's exception is parked by the framework and rethrown out of its
  // loops; here is the last place to stop it, before the C++ runtime would abort.
  try {
    verev::App app(VEREV_TEST_HOOKS != 0);
    return app.Run();
  } catch (...) {
    // Unwinding has already ended the hall's games and removed its tray icon.
    verev::WriteEscapedExceptionDump();
    return 1;
  }
}
