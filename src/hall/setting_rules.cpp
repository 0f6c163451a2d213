/*
 * Holds the window-free rules behind the hotkey dialog. They decide which key presses the capture
 * looks at, what text and main key a press produces, and how each edit's text becomes an optional
 * write. DecideSave checks the resulting writes for collisions across all edits. PickReloadTargets
 * chooses which top-level windows are told to reload. The dialog passes in only key codes,
 * modifier flags and edit texts.
 */
#include "hall/setting_rules.h"

#include "hall/hall_requests.h"

namespace verev::hall {
namespace {

// Each modifier is found as a substring anywhere in the text, in any order. For example, text
// naming Ctrl and Alt yields kModCtrl | kModAlt.
int ModifiersFromText(u16view text) {
  return (text.find(u"Ctrl") != u16view::npos ? kModCtrl : 0) |
         (text.find(u"Shift") != u16view::npos ? kModShift : 0) |
         (text.find(u"Alt") != u16view::npos ? kModAlt : 0);
}

// What the INI holds for an edit after OK.
HotkeySetting Effective(const HotkeyEditState& edit, const std::optional<HotkeySetting>& write) {
  return write ? *write : edit.saved;
}

}  // namespace

const HotkeySlot& SlotOf(HotkeyEdit edit) {
  switch (edit) {
    case HotkeyEdit::kSwitch: return kSwitchKeySlot;
    case HotkeyEdit::kSound: return kSoundKeySlot;
    case HotkeyEdit::kBoss: break;
  }
  return kBossKeySlot;
}

bool CaptureLooksAt(bool systemKey, int vk) { return !systemKey || vk == kVkF10 || vk == kVkAlt; }

bool IsSwallowedKey(int vk) { return vk == kVkEsc || vk == kVkEnter; }

bool SwitchesOff(HotkeyEdit edit, int vk) {
  // F12 in the switch edit is simply not taken; in the others it switches off.
  if (vk == kVkF12) return edit != HotkeyEdit::kSwitch;
  return vk == kVkBack || vk == kVkDelete || vk == kVkLWin || vk == kVkRWin;
}

bool AcceptsMainKey(HotkeyEdit edit, int vk) {
  return IsCapturableKey(vk) || (edit == HotkeyEdit::kSwitch && vk == kVkTab);
}

// A switch-off key shows kHotkeyOffText and keeps the old main key. A key that is not accepted
// leaves `name` empty and keeps the old key, so pressing only a modifier shows just the modifier
// prefix.
CaptureResult CaptureKey(HotkeyEdit edit, int vk, int heldModifiers, int storedVk) {
  if (SwitchesOff(edit, vk)) return {kHotkeyOffText, storedVk};
  u16 name;
  if (AcceptsMainKey(edit, vk)) {
    storedVk = vk;
    name = GetKeyName(vk);
  }
  return {ModifierPrefix(heldModifiers) + name, storedVk};
}

// Empty text, or text ending in a space, counts as incomplete and gives no write. Text containing
// the off text writes vk 0; any other text writes the stored key with the modifiers the text
// names.
std::optional<HotkeySetting> SettingFromText(u16view text, int storedVk) {
  if (text.empty() || text.back() == u' ') return std::nullopt;
  const int vk = text.find(kHotkeyOffText) != u16view::npos ? 0 : storedVk;
  return HotkeySetting{vk, ModifiersFromText(text)};
}

// Pairs are compared on what the file would hold after saving, so an edit with no write still
// competes with its saved value. Two identical texts also conflict. Any conflict discards every
// write.
SaveDecision DecideSave(const std::array<HotkeyEditState, kHotkeyEditCount>& edits) {
  SaveDecision decision;
  for (size_t i = 0; i < kHotkeyEditCount; ++i) {
    decision.writes[i] = SettingFromText(edits[i].text, edits[i].storedVk);
  }
  for (size_t i = 0; i < kHotkeyEditCount; ++i) {
    for (size_t j = i + 1; j < kHotkeyEditCount; ++j) {
      const HotkeySetting a = Effective(edits[i], decision.writes[i]);
      const HotkeySetting b = Effective(edits[j], decision.writes[j]);
      // Switched-off hotkeys never match a key, so they cannot collide.
      const bool sameKey = a.vk != 0 && a == b;
      if (edits[i].text == edits[j].text || sameKey) {
        return SaveDecision{true, {}};
      }
    }
  }
  return decision;
}

// Keeps the indices of windows that match both the hall caption and the hall class, and stops once
// kMaxReloadTargets are picked.
std::vector<size_t> PickReloadTargets(const std::vector<TopWindowLabel>& windows) {
  std::vector<size_t> picked;
  for (size_t i = 0; i < windows.size() && picked.size() < kMaxReloadTargets; ++i) {
    if (windows[i].text == kHallCaption && windows[i].className == kHallWindowClass) picked.push_back(i);
  }
  return picked;
}

}  // namespace verev::hall
