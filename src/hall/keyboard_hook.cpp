/*
 * Decides what one hooked key event does, and keeps its own per-side record of Ctrl, Shift and Alt
 * in ModifierTracker. The hook feeds every event to OnKey and, at key-downs, first calls
 * ReleaseKeysNotDown with the system's answer. Held merges the recorded sides with the thread
 * state, which answers only for modifiers that have had no event yet.
 */
#include "hall/keyboard_hook.h"

#include "base/win32_numbers.h"

namespace verev::hall {
namespace {

// Index into the tracked keys (Ctrl left/right, Shift left/right, Alt
// left/right); -1 for other keys. A generic code counts as the left key.
int Slot(int vk) {
  // Each modifier's left and right keys sit at 2m and 2m+1, which Held relies on; for example,
  // VK_RMENU maps to 5, that is 2*2+1.
  switch (vk) {
    case win32::kVkControl: case win32::kVkLControl: return 0;
    case win32::kVkRControl: return 1;
    case win32::kVkShift: case win32::kVkLShift: return 2;
    case win32::kVkRShift: return 3;
    case win32::kVkMenu: case win32::kVkLMenu: return 4;
    case win32::kVkRMenu: return 5;
    default: return -1;
  }
}

}  // namespace

HookAction DecideHookKey(int code, unsigned message, int vk, int heldModifiers, std::size_t tabs,
                         const protocol::HotkeySetting& boss, const protocol::HotkeySetting& sound) {
  // Only HC_ACTION key-downs count, plain or system (Alt combinations arrive as system keys), and
  // nothing acts while no tab is open.
  if (code != 0 || tabs == 0 || (message != win32::kWmKeyDown && message != win32::kWmSysKeyDown)) return HookAction::kNone;
  // The boss key is tested first, so it wins when both settings are the same combination.
  if (protocol::HotkeyMatches(boss, vk, heldModifiers)) return HookAction::kHideOrRestore;
  if (protocol::HotkeyMatches(sound, vk, heldModifiers)) return HookAction::kToggleMute;
  return HookAction::kNone;
}

const std::array<int, 6> ModifierTracker::kTrackedKeys = {
    win32::kVkLControl, win32::kVkRControl, win32::kVkLShift,
    win32::kVkRShift,   win32::kVkLMenu,    win32::kVkRMenu};

void ModifierTracker::ReleaseKeysNotDown(const std::array<bool, 6>& down) {
  for (size_t i = 0; i < keys_.size(); ++i) {
    // Only kDown turns into kUp; a kUnseen side stays unseen, so the thread state still answers
    // for it.
    if (keys_[i] == State::kDown && !down[i]) keys_[i] = State::kUp;
  }
}

void ModifierTracker::OnKey(unsigned message, int vk) {
  const int slot = Slot(vk);
  if (slot < 0) return;
  if (message == win32::kWmKeyDown || message == win32::kWmSysKeyDown) keys_[size_t(slot)] = State::kDown;
  else if (message == win32::kWmKeyUp || message == win32::kWmSysKeyUp) keys_[size_t(slot)] = State::kUp;
}

int ModifierTracker::Held(int threadState) const {
  constexpr int kBits[3] = {protocol::kModCtrl, protocol::kModShift, protocol::kModAlt};
  int held = 0;
  for (size_t m = 0; m < 3; ++m) {
    const State left = keys_[2 * m], right = keys_[2 * m + 1];
    bool down;
    // Either side down makes the modifier held. For example, left Ctrl kUnseen with right Ctrl kUp
    // counts as not held even when threadState has kModCtrl.
    if (left == State::kDown || right == State::kDown) down = true;
    else if (left == State::kUnseen && right == State::kUnseen) down = (threadState & kBits[m]) != 0;
    else down = false;
    if (down) held |= kBits[m];
  }
  return held;
}

}  // namespace verev::hall
