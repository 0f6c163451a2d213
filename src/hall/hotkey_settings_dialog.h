// The rules of the hotkey settings dialog: what a key pressed in one of its three
// edits shows and remembers, when the texts conflict, and what OK writes back to
// "Statistic.ini". The dialog (hotkey_settings_dialog_win.h) only moves values in and out.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/text.h"
#include "protocol/hotkey.h"

namespace verev::hall {

// The three edits, in the order the dialog reads and writes them.
enum class HotkeyEdit { kBoss = 0, kSwitch = 1, kSound = 2 };
inline constexpr size_t kHotkeyEditCount = 3;

// The INI slot each edit stands for.
const protocol::HotkeySlot& SlotOf(HotkeyEdit edit);

inline constexpr char16_t kHotkeyOffText[] = u"无";
inline constexpr char16_t kHotkeyConflictText[] = u"热键冲突，请重新设置不同热键值";

// Virtual-key codes the rules name.
inline constexpr int kVkBack = 8, kVkTab = 9, kVkEnter = 13, kVkAlt = 18, kVkEsc = 27;
inline constexpr int kVkDelete = 46, kVkLWin = 91, kVkRWin = 92, kVkF10 = 121, kVkF12 = 123;

// Whether capture looks at a key-down at all. Alt turns most key-downs into system
// keys; of those only F10 and Alt itself are taken, so Alt with a letter stays the
// system's (menus, mnemonics).
bool CaptureLooksAt(bool systemKey, int vk);
// Esc and Enter neither close nor confirm the dialog and are never captured.
bool IsSwallowedKey(int vk);
// Keys that switch an edit's hotkey off ("无").
bool SwitchesOff(HotkeyEdit edit, int vk);
// Keys an edit takes as its main key.
bool AcceptsMainKey(HotkeyEdit edit, int vk);

struct CaptureResult {
  u16 text;      // what the edit shows now
  int storedVk;  // the edit's main key now
};

// A key-down of `vk` in `edit` while `heldModifiers` are down. A key that is not
// taken shows only the held modifiers (text ending in a blank, which OK does not
// save) and keeps the main key captured before.
CaptureResult CaptureKey(HotkeyEdit edit, int vk, int heldModifiers, int storedVk);

// What OK makes of one edit: nothing for an empty or incomplete text (ending in a
// blank); code 0 for "无"; otherwise the stored main key with the modifiers the
// text names.
std::optional<protocol::HotkeySetting> SettingFromText(u16view text, int storedVk);

struct HotkeyEditState {
  u16 text;             // the edit's text when OK was pressed
  int storedVk = 0;     // its last loaded or captured main key
  protocol::HotkeySetting saved;  // what the INI holds for it now
};

struct SaveDecision {
  bool conflict = false;  // refuse with kHotkeyConflictText; write nothing
  // Per edit, the value to write; none leaves that INI key as it is.
  std::array<std::optional<protocol::HotkeySetting>, kHotkeyEditCount> writes;
};

// Two equal texts conflict. So do two hotkeys that would end up as the same key
// combination once written, counting an edit that is not saved as the value the
// INI keeps: otherwise an incomplete edit beside a new key could leave two hotkeys
// on one combination.
SaveDecision DecideSave(const std::array<HotkeyEditState, kHotkeyEditCount>& edits);


}  // namespace verev::hall
