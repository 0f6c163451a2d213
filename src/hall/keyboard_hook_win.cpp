#include "hall/keyboard_hook_win.h"

#include "fw/app_win.h"

namespace verev::hall {

fw::UniqueHookHandle g_hKeyboardHook;

namespace {

// Runs on the hall's thread for every key event of the desktop. Nothing here
// may throw: the caller is the system.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp) noexcept {
  return ::CallNextHookEx(g_hKeyboardHook.get(), code, wp, lp);
}

}  // namespace

bool InstallKeyboardHook() {
  if (!g_hKeyboardHook)
    g_hKeyboardHook.reset(::SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, fw::Instance(), 0));
  return static_cast<bool>(g_hKeyboardHook);
}

void RemoveKeyboardHook() { g_hKeyboardHook.reset(); }

}  // namespace verev::hall
