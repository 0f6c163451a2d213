// The hall's low-level keyboard hook. It sees every key typed on the desktop,
// whichever window has the focus, so the hall's hotkeys work while the game
// pages of other processes have the keyboard. A key event is never swallowed:
// it always goes on to the next hook and the focused window.
#pragma once

#include <windows.h>

#include <array>
#include <functional>

#include "fw/handles_win.h"
#include "hall/keyboard_hook.h"

namespace verev::hall {

class KeyboardHook {
 public:
  // Called on the installing thread for every key event while the hook is in
  // place, with the modifiers held as the hook counts them. Must not throw, and
  // should only decide and post: the system removes a hook that answers slowly.
  using KeyHandler = std::function<void(int code, unsigned message, int vk, int heldModifiers)>;

  // Which tracked modifier keys (ModifierTracker::kTrackedKeys order) the system
  // says are down now; asked at each key-down.
  using KeysDown = std::function<std::array<bool, 6>()>;

  // keysDown: the system's key state (GetAsyncKeyState) unless a test stands in
  // for a key-up the hook never saw.
  explicit KeyboardHook(KeyHandler handler, KeysDown keysDown = SystemKeysDown());
  ~KeyboardHook() { Remove(); }
  KeyboardHook(const KeyboardHook&) = delete;
  KeyboardHook& operator=(const KeyboardHook&) = delete;

  // Installs the hook; true when it is in place afterwards. One hook per process:
  // false while another KeyboardHook is installed.
  bool Install();
  // Removes the hook; nothing when it is not installed.
  void Remove();
  bool installed() const { return static_cast<bool>(hook_); }

  static KeysDown SystemKeysDown();

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wp, LPARAM lp) noexcept;

  KeyHandler handler_;
  KeysDown keysDown_;
  // Under Wine the thread's key state can lag behind inside the hook while
  // another thread's window is in front; the hook's own count of modifier
  // key-downs and key-ups does not.
  ModifierTracker modifiers_;
  fw::UniqueHookHandle hook_;
};

}  // namespace verev::hall
