#include "hall/keyboard_hook.h"

namespace verev::hall {
namespace {

constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101, kSysKeyDown = 0x0104, kSysKeyUp = 0x0105;

// Virtual-key codes of the modifiers: generic, left, right.
constexpr int kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12;
constexpr int kVkLShift = 0xA0, kVkRShift = 0xA1, kVkLControl = 0xA2, kVkRControl = 0xA3,
              kVkLMenu = 0xA4, kVkRMenu = 0xA5;

// Index into the tracked keys (Ctrl left/right, Shift left/right, Alt
// left/right); -1 for other keys. A generic code counts as the left key.
int Slot(int vk) {
  switch (vk) {
    case kVkControl: case kVkLControl: return 0;
    case kVkRControl: return 1;
    case kVkShift: case kVkLShift: return 2;
    case kVkRShift: return 3;
    case kVkMenu: case kVkLMenu: return 4;
    case kVkRMenu: return 5;
    default: return -1;
  }
}

}  // namespace

HookAction DecideHookKey(int code, unsigned message, int vk, int heldModifiers, std::size_t tabs,
                         const protocol::HotkeySetting& boss, const protocol::HotkeySetting& sound) {
  if (code != 0 || tabs == 0 || (message != kKeyDown && message != kSysKeyDown)) return HookAction::kNone;
  if (protocol::HotkeyMatches(boss, vk, heldModifiers)) return HookAction::kHideOrRestore;
  if (protocol::HotkeyMatches(sound, vk, heldModifiers)) return HookAction::kToggleMute;
  return HookAction::kNone;
}

void ModifierTracker::OnKey(unsigned message, int vk) {
  const int slot = Slot(vk);
  if (slot < 0) return;
  if (message == kKeyDown || message == kSysKeyDown) keys_[size_t(slot)] = State::kDown;
  else if (message == kKeyUp || message == kSysKeyUp) keys_[size_t(slot)] = State::kUp;
}

int ModifierTracker::Held(int threadState) const {
  constexpr int kBits[3] = {protocol::kModCtrl, protocol::kModShift, protocol::kModAlt};
  int held = 0;
  for (size_t m = 0; m < 3; ++m) {
    const State left = keys_[2 * m], right = keys_[2 * m + 1];
    bool down;
    if (left == State::kDown || right == State::kDown) down = true;
    else if (left == State::kUnseen && right == State::kUnseen) down = (threadState & kBits[m]) != 0;
    else down = false;
    if (down) held |= kBits[m];
  }
  return held;
}

}  // namespace verev::hall
