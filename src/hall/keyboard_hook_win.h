// The hall's low-level keyboard hook. It sees every key typed on the desktop,
// whichever window has the focus, so the hall's hotkeys work while the game
// pages of other processes have the keyboard. A key event is never swallowed:
// it always goes on to the next hook and the focused window.
#pragma once

#include <windows.h>

#include "fw/handles_win.h"

namespace verev::hall {

// The hook of this process while the hall runs; empty otherwise.
extern fw::UniqueHookHandle g_hKeyboardHook;

// Installs the hook (once); true when it is in place afterwards.
bool InstallKeyboardHook();
// Removes the hook; nothing when there is none.
void RemoveKeyboardHook();

}  // namespace verev::hall
