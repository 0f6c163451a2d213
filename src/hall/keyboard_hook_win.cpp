#include "hall/keyboard_hook_win.h"

#include "fw/message_loop_win.h"
#include "protocol/hotkey_win.h"

namespace verev::hall {
namespace {

// The system calls a low-level hook with no context of ours: this is the one
// way back to the object that installed it.
KeyboardHook* g_installedHook = nullptr;

}  // namespace

bool KeyboardHook::Install() {
  if (hook_) return true;
  if (g_installedHook) return false;
  modifiers_ = ModifierTracker{};
  hook_.reset(::SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook::Proc, fw::Instance(), 0));
  if (hook_) g_installedHook = this;
  return installed();
}

void KeyboardHook::Remove() {
  hook_.reset();
  if (g_installedHook == this) g_installedHook = nullptr;
}

// Runs on the installing thread for every key event of the desktop. Nothing
// here may throw: the caller is the system.
LRESULT CALLBACK KeyboardHook::Proc(int code, WPARAM wp, LPARAM lp) noexcept {
  KeyboardHook* self = g_installedHook;
  if (self && code == HC_ACTION && lp) {
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lp);
    const auto message = static_cast<unsigned>(wp);
    const int vk = static_cast<int>(event->vkCode);
    self->modifiers_.OnKey(message, vk);
    try {
      if (self->handler_) self->handler_(code, message, vk, self->modifiers_.Held(protocol::HeldModifiers()));
    } catch (...) {
      // A key the hall could not act on is still passed on below.
    }
  }
  // Never swallowed: the focused window gets the key as well.
  return ::CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace verev::hall
