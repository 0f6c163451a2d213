#include "game/game_prompt_win.h"

namespace verev::game {

int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned type) {
  return MessageBoxW(owner, text, caption, type);
}

}  // namespace verev::game
