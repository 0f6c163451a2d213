// Reading the three hotkeys from "Statistic.ini" beside the executable, and the
// modifiers held right now in the form the hotkeys store them.
#pragma once

#include "hall/hotkey.h"

namespace verev::hall {

HotkeySetting LoadBossKey();
HotkeySetting LoadSwitchKey();
HotkeySetting LoadSoundKey();

// Reads one slot from an INI file at `iniPath` (the loaders above use the one
// beside the executable).
HotkeySetting LoadHotkey(const wchar_t* iniPath, const HotkeySlot& slot);

// Ctrl, Shift and Alt as this thread's key state sees them (GetKeyState).
int HeldModifiers();

}  // namespace verev::hall
