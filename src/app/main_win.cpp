// Entry point of verev.exe: hands over to the application object.
#include <windows.h>

#include "app/app_win.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  // A handler's exception is parked by the framework and rethrown out of its
  // loops; here is the last place to stop it, before the C++ runtime would abort.
  try {
    verev::App app;
    return app.Run();
  } catch (...) {
    return 1;
  }
}
