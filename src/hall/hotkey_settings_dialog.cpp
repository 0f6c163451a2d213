/*
 * Implements the dialog's rules as pure functions over key codes and edit texts. CaptureKey turns
 * a key-down into the text an edit shows and the main key it remembers. On OK, DecideSave runs
 * SettingFromText over all three edits, then checks every pair for a clash before anything is
 * written.
 */
#include "hall/hotkey_settings_dialog.h"

#include "hall/hall_requests.h"

namespace verev::hall {
namespace {

// The shown text, not a stored mask, carries the modifiers: each of the three names found anywhere
// in it sets its bit.
int ModifiersFromText(u16view text) {
  return (text.find(u"Ctrl") != u16view::npos ? protocol::kModCtrl : 0) |
         (text.find(u"Shift") != u16view::npos ? protocol::kModShift : 0) |
         (text.find(u"Alt") != u16view::npos ? protocol::kModAlt : 0);
}

// What the INI holds for an edit after OK.
protocol::HotkeySetting Effective(const HotkeyEditState& edit, const std::optional<protocol::HotkeySetting>& write) {
  return write ? *write : edit.saved;
}

}  // namespace

const protocol::HotkeySlot& SlotOf(HotkeyEdit edit) {
  switch (edit) {
    case HotkeyEdit::kSwitch: return protocol::kSwitchKeySlot;
    case HotkeyEdit::kSound: return protocol::kSoundKeySlot;
    case HotkeyEdit::kBoss: break;
  }
  // kBoss, and any value outside the enum, gets the boss slot.
  return protocol::kBossKeySlot;
}

bool CaptureLooksAt(bool systemKey, int vk) { return !systemKey || vk == kVkF10 || vk == kVkAlt; }

bool IsSwallowedKey(int vk) { return vk == kVkEsc || vk == kVkEnter; }

bool SwitchesOff(HotkeyEdit edit, int vk) {
  // F12 in the switch edit is simply not taken; in the others it switches off.
  if (vk == kVkF12) return edit != HotkeyEdit::kSwitch;
  return vk == kVkBack || vk == kVkDelete || vk == kVkLWin || vk == kVkRWin;
}

bool AcceptsMainKey(HotkeyEdit edit, int vk) {
  return protocol::IsCapturableKey(vk) || (edit == HotkeyEdit::kSwitch && vk == kVkTab);
}

CaptureResult CaptureKey(HotkeyEdit edit, int vk, int heldModifiers, int storedVk) {
  // storedVk is kept, so the off text alone later makes SettingFromText write code 0.
  if (SwitchesOff(edit, vk)) return {kHotkeyOffText, storedVk};
  u16 name;
  if (AcceptsMainKey(edit, vk)) {
    storedVk = vk;
    name = protocol::GetKeyName(vk);
  }
  // For a key that is not taken, name stays empty and the text is only the modifier prefix.
  return {protocol::ModifierPrefix(heldModifiers) + name, storedVk};
}

std::optional<protocol::HotkeySetting> SettingFromText(u16view text, int storedVk) {
  // A trailing blank marks an edit where only modifiers were pressed; nullopt leaves that INI key
  // unchanged.
  if (text.empty() || text.back() == u' ') return std::nullopt;
  const int vk = text.find(kHotkeyOffText) != u16view::npos ? 0 : storedVk;
  return protocol::HotkeySetting{vk, ModifiersFromText(text)};
}

SaveDecision DecideSave(const std::array<HotkeyEditState, kHotkeyEditCount>& edits) {
  SaveDecision decision;
  for (size_t i = 0; i < kHotkeyEditCount; ++i) {
    decision.writes[i] = SettingFromText(edits[i].text, edits[i].storedVk);
  }
  for (size_t i = 0; i < kHotkeyEditCount; ++i) {
    for (size_t j = i + 1; j < kHotkeyEditCount; ++j) {
      const protocol::HotkeySetting a = Effective(edits[i], decision.writes[i]);
      const protocol::HotkeySetting b = Effective(edits[j], decision.writes[j]);
      // Switched-off hotkeys never match a key, so they cannot collide.
      const bool sameKey = a.vk != 0 && a == b;
      // Equal texts clash even when both are the off text. Example: the boss edit is left
      // incomplete while the INI keeps Ctrl+F1, and the switch edit is newly Ctrl+F1, so both end
      // up on one combination and saving is refused.
      if (edits[i].text == edits[j].text || sameKey) {
        return SaveDecision{true, {}};
      }
    }
  }
  return decision;
}

}  // namespace verev::hall
