// Reading and writing the three hotkeys in "Statistic.ini" beside the executable,
// telling every hall to reload them, and the modifiers held right now in the form
// the hotkeys store them.
#pragma once

#include <string>

#include "protocol/hotkey.h"

namespace verev::protocol {

HotkeySetting LoadBossKey();
HotkeySetting LoadSwitchKey();
HotkeySetting LoadSoundKey();

// Reads one slot from an INI file at `iniPath` (the loaders above use the one
// beside the executable).
HotkeySetting LoadHotkey(const wchar_t* iniPath, const HotkeySlot& slot);

// The INI file the loaders above read: "Statistic.ini" beside the executable.
std::wstring HotkeyIniPath();

// Writes one slot as "modifiers,key" to the INI file at `iniPath`; false when the
// file could not be written.
bool SaveHotkey(const wchar_t* iniPath, const HotkeySlot& slot, const HotkeySetting& key);

// Posts WM_HALL_RELOADKEYS to the hall window of every launcher process (at most
// ten top-level windows with the hall's title and dialog class); answers how many.
int NotifyHotkeysChanged();

// Ctrl, Shift and Alt as this thread's key state sees them (GetKeyState).
int HeldModifiers();

}  // namespace verev::protocol
