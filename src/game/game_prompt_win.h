// The prompts a game process shows the player: type 0 (OK), 1 (OK, cancel) or
// 4 (yes, no); the answer 1, 2, 6 or 7.
#pragma once

#include <windows.h>

namespace verev::game {

// Until the skinned message box is part of the program this is the system's
// message box, whose types and answers have the same numbers.
int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned type);

}  // namespace verev::game
