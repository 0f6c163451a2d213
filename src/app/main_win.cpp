// Entry point of verev.exe: hands over to the application object.
#include <windows.h>

#include "app/app_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  return verev::RunApplication(instance);
}
