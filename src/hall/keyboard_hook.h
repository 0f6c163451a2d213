// What the hall's low-level keyboard hook does with one key event, and the
// modifiers it tracks itself. Under Wine, GetKeyState inside the hook can show a
// modifier state that lags behind while another thread's window is in front, so
// the hook counts the modifier key-downs and key-ups it sees; only a modifier it
// has not seen since it was installed is taken from the thread's key state.
#pragma once

#include <array>
#include <cstddef>

#include "protocol/hotkey.h"

namespace verev::hall {

enum class HookAction { kNone, kHideOrRestore, kToggleMute };

// One event as the hook gets it: its code (HC_ACTION = 0 is the only one to act
// on), the message (WM_KEYDOWN, WM_SYSKEYDOWN, ...) and the key code. Auto-repeat
// key-downs act again; injected events count as typed ones. The boss key wins
// over the sound key when both are the same combination.
HookAction DecideHookKey(int code, unsigned message, int vk, int heldModifiers, std::size_t tabs,
                         const protocol::HotkeySetting& boss, const protocol::HotkeySetting& sound);

class ModifierTracker {
 public:
  // The keys tracked, in the order ReleaseKeysNotDown takes their states.
  static const std::array<int, 6> kTrackedKeys;

  // Notes a key-down or key-up (WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP)
  // of any key; only Ctrl, Shift and Alt (either side or the generic code) count.
  void OnKey(unsigned message, int vk);
  // A key-up can miss the hook: the system skips a hook that answered too
  // slowly, and the secure desktop takes the keys typed while it is shown. So
  // at each key-down the hook asks the system which tracked keys are down
  // (`down`, in kTrackedKeys order) and a key it still counts as held but that
  // is up is let go. A key is never taken as held this way: under Wine the
  // system's answer may lag behind the hook.
  void ReleaseKeysNotDown(const std::array<bool, 6>& down);
  // The held modifier set; `threadState` answers for modifiers not seen yet.
  int Held(int threadState) const;

 private:
  enum class State : unsigned char { kUnseen, kUp, kDown };
  // Left and right key of each modifier: Ctrl, Shift, Alt.
  std::array<State, 6> keys_{};
};

}  // namespace verev::hall
