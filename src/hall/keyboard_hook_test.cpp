/*
 * Table tests for DecideHookKey and ModifierTracker, written with raw message and key codes. Each
 * tracker case starts a fresh tracker, feeds its events through OnKey, in the last group calls
 * ReleaseKeysNotDown, and then checks Held against the expected set. Every failure message carries
 * the case's name.
 */
#include "hall/keyboard_hook.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace verev::hall {
namespace {

// These are the values of WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP and WM_CHAR, so the
// tables need no windows.h.
constexpr unsigned kDown = 0x100, kUp = 0x101, kSysDown = 0x104, kSysUp = 0x105, kChar = 0x102;
// The virtual-key codes of F10, Q and A.
constexpr int kF10 = 0x79, kQ = 0x51, kA = 0x41;
const protocol::HotkeySetting kBoss{kF10, 0};         // the default boss key
const protocol::HotkeySetting kSound{kQ, protocol::kModCtrl};   // the default sound key

TEST(HookRules, DecidesEachEvent) {
  // held is passed as heldModifiers and tabs as the open-tab count; a tabs value of zero blocks
  // every action.
  struct Case {
    const char* what;
    int code;
    unsigned message;
    int vk;
    int held;
    size_t tabs;
    HookAction action;
  };
  const Case cases[] = {
      {"boss key", 0, kDown, kF10, 0, 1, HookAction::kHideOrRestore},
      {"boss key as a system key", 0, kSysDown, kF10, 0, 2, HookAction::kHideOrRestore},
      {"sound key", 0, kDown, kQ, protocol::kModCtrl, 1, HookAction::kToggleMute},
      // Nothing is latched: the same key again (a held key repeats) acts again.
      {"sound key again, with three tabs", 0, kDown, kQ, protocol::kModCtrl, 3, HookAction::kToggleMute},
      {"sound key with Alt held", 0, kSysDown, kQ, protocol::kModCtrl | protocol::kModAlt, 1, HookAction::kNone},
      {"sound key without Ctrl", 0, kDown, kQ, 0, 1, HookAction::kNone},
      {"boss key with an extra modifier", 0, kDown, kF10, protocol::kModShift, 1, HookAction::kNone},
      {"another key", 0, kDown, kA, 0, 1, HookAction::kNone},
      {"before the first tab", 0, kDown, kF10, 0, 0, HookAction::kNone},
      {"sound key before the first tab", 0, kDown, kQ, protocol::kModCtrl, 0, HookAction::kNone},
      {"key-up", 0, kUp, kF10, 0, 1, HookAction::kNone},
      {"system key-up", 0, kSysUp, kF10, 0, 1, HookAction::kNone},
      {"a character", 0, kChar, kF10, 0, 1, HookAction::kNone},
      {"not HC_ACTION", 3, kDown, kF10, 0, 1, HookAction::kNone},
      {"negative code", -1, kDown, kF10, 0, 1, HookAction::kNone},
  };
  // The case name goes into the failure message, so a mismatch points straight at its row.
  for (const Case& c : cases)
    EXPECT_EQ(DecideHookKey(c.code, c.message, c.vk, c.held, c.tabs, kBoss, kSound), c.action) << c.what;
}

// The loops cover both ends of the key range and the modifier range, and each setting is passed as
// both the boss key and the sound key.
TEST(HookRules, UnloadedOrSwitchedOffKeysMatchNothing) {
  const protocol::HotkeySetting none{};    // -1 / -1
  const protocol::HotkeySetting off{0, 0};  // stored as switched off
  // Key codes of real events are 1 to 254 and modifier sets 0 to 7.
  for (int vk : {1, kF10, kQ, 254})
    for (int held : {0, protocol::kModCtrl, 7}) {
      EXPECT_EQ(DecideHookKey(0, kDown, vk, held, 1, none, none), HookAction::kNone) << vk << " " << held;
      EXPECT_EQ(DecideHookKey(0, kDown, vk, held, 1, off, off), HookAction::kNone) << vk << " " << held;
    }
}

// kSound is passed as both settings, so Ctrl+Q matches both of them and the boss check, made
// first, decides.
TEST(HookRules, BossKeyWinsOverTheSameSoundKey) {
  EXPECT_EQ(DecideHookKey(0, kDown, kQ, protocol::kModCtrl, 1, kSound, kSound), HookAction::kHideOrRestore);
}

TEST(ModifierTracker, UnseenModifiersComeFromTheThreadState) {
  // In a new tracker every side is kUnseen, so Held returns threadState as it is.
  ModifierTracker t;
  EXPECT_EQ(t.Held(0), 0);
  EXPECT_EQ(t.Held(protocol::kModCtrl | protocol::kModAlt), protocol::kModCtrl | protocol::kModAlt);
}

TEST(ModifierTracker, SeenModifiersOverrideALaggingThreadState) {
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, int>> events;
    int threadState;
    int held;
  };
  // The raw codes are 0x10 and 0x11 for generic Shift and Ctrl, and 0xA0 to 0xA5 for left and
  // right Shift, Ctrl and Alt. A generic key-down followed by a left key-up clears Ctrl because
  // the generic code shares the left slot.
  const Case cases[] = {
      {"generic Ctrl down, state lags up", {{kDown, 0x11}}, 0, protocol::kModCtrl},
      {"left Ctrl down", {{kDown, 0xA2}}, 0, protocol::kModCtrl},
      {"right Ctrl down and up, state lags down", {{kDown, 0xA3}, {kUp, 0xA3}}, protocol::kModCtrl, 0},
      {"generic down, left up", {{kDown, 0x11}, {kUp, 0xA2}}, protocol::kModCtrl, 0},
      {"both Ctrl down, one up", {{kDown, 0xA2}, {kDown, 0xA3}, {kUp, 0xA2}}, 0, protocol::kModCtrl},
      {"Alt as a system key", {{kSysDown, 0xA4}}, 0, protocol::kModAlt},
      {"Alt released as a system key", {{kSysDown, 0xA5}, {kSysUp, 0xA5}}, protocol::kModAlt, 0},
      {"Shift down, Ctrl unseen", {{kDown, 0xA0}}, protocol::kModCtrl, protocol::kModShift | protocol::kModCtrl},
      {"Shift up, state lags down", {{kDown, 0x10}, {kUp, 0x10}}, protocol::kModShift, 0},
      {"other keys change nothing", {{kDown, kQ}, {kUp, kF10}}, protocol::kModShift, protocol::kModShift},
      {"a character is no key-down", {{kChar, 0xA2}}, 0, 0},
      {"all three", {{kDown, 0xA2}, {kDown, 0xA1}, {kSysDown, 0xA4}}, 0, protocol::kModCtrl | protocol::kModShift | protocol::kModAlt},
  };
  for (const Case& c : cases) {
    // A new tracker per case keeps key states from carrying over between rows.
    ModifierTracker t;
    for (const auto& [message, vk] : c.events) t.OnKey(message, vk);
    EXPECT_EQ(t.Held(c.threadState), c.held) << c.what;
  }
}

// A key-up the hook never saw: the system's word that the key is up lets it go,
// its word that a key is down never makes one held.
TEST(ModifierTracker, KeysTheSystemSaysAreUpAreLetGo) {
  using Down = std::array<bool, 6>;  // left/right Ctrl, Shift, Alt
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, int>> events;
    Down down;
    int threadState;
    int held;
  };
  // Down{true} sets only the first element, left Ctrl. "stuck generic Ctrl" is let go because 0x11
  // was recorded on the left slot. In the all-true row, Shift stays kUp, since the system's answer
  // never sets a key down.
  const Case cases[] = {
      {"stuck left Ctrl is let go", {{kDown, 0xA2}}, Down{}, protocol::kModCtrl, 0},
      {"stuck generic Ctrl is let go", {{kDown, 0x11}}, Down{}, 0, 0},
      {"a held Ctrl stays", {{kDown, 0xA2}}, Down{true}, 0, protocol::kModCtrl},
      {"right Alt held, left let go", {{kSysDown, 0xA4}, {kSysDown, 0xA5}}, Down{false, false, false, false, false, true}, 0, protocol::kModAlt},
      {"a key the system says is down is not taken as held", {{kDown, 0xA0}, {kUp, 0xA0}}, Down{true, true, true, true, true, true}, 0, 0},
      {"an unseen key still comes from the thread state", {}, Down{}, protocol::kModShift, protocol::kModShift},
  };
  for (const Case& c : cases) {
    ModifierTracker t;
    for (const auto& [message, vk] : c.events) t.OnKey(message, vk);
    // This is called after the events, as the hook does at the next key-down.
    t.ReleaseKeysNotDown(c.down);
    EXPECT_EQ(t.Held(c.threadState), c.held) << c.what;
  }
}

}  // namespace
}  // namespace verev::hall
