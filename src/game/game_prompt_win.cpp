/*
 * Shows a prompt through the skinned message box, with the system's box as fallback.
 */
#include "game/game_prompt_win.h"

#include "skin/skin_message_box_win.h"

namespace verev::game {

int ShowPrompt(HWND owner, const wchar_t* text, const wchar_t* caption, unsigned type) {
  const int answer = skin::SkinMessageBox(owner, text, caption, type);
  // A negative answer means the skinned box could not be created.
  return answer >= 0 ? answer : MessageBoxW(owner, text, caption, type);
}

}  // namespace verev::game
