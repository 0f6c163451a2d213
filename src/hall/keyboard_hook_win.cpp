#include "hall/keyboard_hook_win.h"

#include "fw/message_loop_win.h"
#include "hall/hall_window_win.h"
#include "hall/keyboard_hook.h"
#include "protocol/hotkey_win.h"

namespace verev::hall {

fw::UniqueHookHandle g_hKeyboardHook;

namespace {

// Under Wine the thread's key state can lag behind inside the hook while
// another thread's window is in front; the hook's own count of modifier
// key-downs and key-ups does not.
ModifierTracker g_modifiers;

// Runs on the hall's thread for every key event of the desktop. Nothing here
// may throw: the caller is the system.
LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp) noexcept {
  if (code == HC_ACTION && lp) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    const auto message = static_cast<unsigned>(wp);
    const int vk = static_cast<int>(event->vkCode);
    g_modifiers.OnKey(message, vk);
    if (g_pHallDlg) g_pHallDlg->OnHookKey(code, message, vk, g_modifiers.Held(protocol::HeldModifiers()));
  }
  // Never swallowed: the focused window gets the key as well.
  return ::CallNextHookEx(g_hKeyboardHook.get(), code, wp, lp);
}

}  // namespace

bool InstallKeyboardHook() {
  if (!g_hKeyboardHook) {
    g_modifiers = ModifierTracker{};
    g_hKeyboardHook.reset(::SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHookProc, fw::Instance(), 0));
  }
  return static_cast<bool>(g_hKeyboardHook);
}

void RemoveKeyboardHook() { g_hKeyboardHook.reset(); }

}  // namespace verev::hall
