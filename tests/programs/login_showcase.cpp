// Shows the add-account drop-down under a plain window standing in for the hall,
// for screenshots: login_showcase.exe [seconds].
#include <windows.h>

#include <cwchar>
#include <string>

#include "fw/message_loop_win.h"
#include "hall/add_account_drop_down_win.h"
#include "skin/gdiplus_win.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR args, int) {
  // Without an argument the window shows for 5 seconds; _wtoi reads text that is not a number as
  // 0, so such an argument sets a zero-second timer.
  const int seconds = args && *args ? _wtoi(args) : 5;
  verev::skin::GdiplusSession gdiplus;
  HWND hall = CreateWindowExW(0, L"STATIC", L"hall", WS_POPUP | WS_VISIBLE | SS_BLACKRECT, 200, 100, 700, 400,
                              nullptr, nullptr, instance, nullptr);
  verev::hall::AddAccountDropDown dialog;
  if (!dialog.Create(hall)) return 1;
  dialog.DropDownUnder(RECT{760, 110, 860, 130});
  // A thread timer with no window: its WM_TIMER comes with a null hwnd, which the loop below takes
  // as the end of the showcase.
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && !msg.hwnd) break;
    // PreTranslate sees each message first; only messages it returns false for are translated and
    // dispatched.
    if (!verev::fw::MessageLoop::PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  DestroyWindow(hall);
  return 0;
}
