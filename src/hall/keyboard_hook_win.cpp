#include "hall/keyboard_hook_win.h"

#include <array>
#include <utility>

#include "fw/message_loop_win.h"
#include "protocol/hotkey_win.h"

namespace verev::hall {
namespace {

// The system calls a low-level hook with no context of ours: this is the one
// way back to the object that installed it.
KeyboardHook* g_installedHook = nullptr;

bool IsKeyDown(unsigned message) { return message == WM_KEYDOWN || message == WM_SYSKEYDOWN; }

}  // namespace

KeyboardHook::KeyboardHook(KeyHandler handler, KeysDown keysDown)
    : handler_(std::move(handler)), keysDown_(std::move(keysDown)) {}

// A generic code down counts for both sides: the hook lets a key go only when
// the system is sure it is up.
KeyboardHook::KeysDown KeyboardHook::SystemKeysDown() {
  return [] {
    const auto down = [](int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; };
    const int generic[3] = {VK_CONTROL, VK_SHIFT, VK_MENU};
    std::array<bool, 6> result{};
    for (size_t i = 0; i < result.size(); ++i)
      result[i] = down(ModifierTracker::kTrackedKeys[i]) || down(generic[i / 2]);
    return result;
  };
}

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
    try {
      if (IsKeyDown(message) && self->keysDown_) self->modifiers_.ReleaseKeysNotDown(self->keysDown_());
      self->modifiers_.OnKey(message, vk);
      if (self->handler_) self->handler_(code, message, vk, self->modifiers_.Held(protocol::HeldModifiers()));
    } catch (...) {
      // A key the hall could not act on is still passed on below.
    }
  }
  // Never swallowed: the focused window gets the key as well.
  return ::CallNextHookEx(nullptr, code, wp, lp);
}

}  // namespace verev::hall
