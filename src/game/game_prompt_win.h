// The prompts a game process shows the player: type 0 (OK), 1 (OK, cancel) or
// 4 (yes, no); the answer 1, 2, 6 or 7.
#pragma once

#include <windows.h>

namespace verev::game {

// The skinned message box; when it cannot be created the system's own, which
// has the same types and answers, so that a prompt is never lost silently.
int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned type);

}  // namespace verev::game
