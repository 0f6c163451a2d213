// The three global hotkeys: how one is stored in "Statistic.ini", its defaults,
// how a key event is matched against it and how it is shown to the player.
// Every process (hall, game frames) reads the settings with the same rules, so
// they agree on what a stored text means; the settings dialog's rules for writing
// them are in hotkey_settings_dialog.h.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"

namespace verev::protocol {

// Modifier bits, the values of MOD_ALT, MOD_CONTROL and MOD_SHIFT.
inline constexpr int kModAlt = 1;
inline constexpr int kModCtrl = 2;
inline constexpr int kModShift = 4;

struct HotkeySetting {
  // -1 / -1 until loaded: matches no key event, since no event has code -1.
  int32_t vk = -1;         // virtual-key code; 0 = hotkey switched off
  int32_t modifiers = -1;  // kModAlt | kModCtrl | kModShift

  friend bool operator==(const HotkeySetting&, const HotkeySetting&) = default;
};

// A key event matches when its code and the set of held modifiers are both equal.
// A switched-off hotkey (code 0) never matches: no key event carries code 0.
constexpr bool HotkeyMatches(const HotkeySetting& key, int vk, int heldModifiers) {
  return key.vk != 0 && key.vk == vk && key.modifiers == heldModifiers;
}

constexpr int ModifierSet(bool ctrl, bool shift, bool alt) {
  return (ctrl ? kModCtrl : 0) | (shift ? kModShift : 0) | (alt ? kModAlt : 0);
}

// Where each hotkey lives in the INI file and what it is when nothing is stored.
struct HotkeySlot {
  const char16_t* iniKey;
  const char16_t* defaultText;
};
inline constexpr char16_t kHotkeySection[] = u"EfVintro";
inline constexpr char16_t kHotkeyIniFile[] = u"Statistic.ini";
inline constexpr HotkeySlot kBossKeySlot{u"ShortKey", u"0,121"};   // F10
inline constexpr HotkeySlot kSwitchKeySlot{u"AltWndKey", u"2,9"};  // Ctrl + Tab
inline constexpr HotkeySlot kSoundKeySlot{u"SndKey", u"2,81"};     // Ctrl + Q

// Units of the buffer a stored value is read through (terminator included).
inline constexpr size_t kHotkeyValueUnits = 32;

// "modifiers,key" in decimal. Each part counts only its leading digits; without
// a ',' the whole text is the modifier part and the key is 0 (no hotkey).
HotkeySetting ParseHotkeyValue(u16view text);
// The stored form of a setting, the inverse of ParseHotkeyValue.
u16 FormatHotkeyValue(const HotkeySetting& key);

// The display name of a virtual-key code; empty for a code without one.
u16 GetKeyName(int vk);
// Whether a key may be stored as the main key of any hotkey (the window-switch key
// also takes Tab). Keys the system or the dialog needs for themselves are left out.
bool IsCapturableKey(int vk);
// "Ctrl  +  ", "Shift  +  ", "Alt  +  " for the set bits, in that order.
u16 ModifierPrefix(int modifiers);
// "无" for code 0, else the held modifiers as "Ctrl  +  ", "Shift  +  ",
// "Alt  +  " (in that order) followed by the key's name.
u16 FormatHotkey(int vk, int modifiers);

// Which top-level windows (in Z order) are told to reload the hotkeys: the first
// ten whose text and class are exactly those of a hall window.
struct TopWindowLabel {
  u16 text;
  u16 className;
};
inline constexpr char16_t kHallWindowClass[] = u"#32770";
inline constexpr size_t kMaxReloadTargets = 10;
std::vector<size_t> PickReloadTargets(const std::vector<TopWindowLabel>& windows);

}  // namespace verev::protocol
