#include "game/game_window_win.h"

namespace verev::game {

GameWindow::~GameWindow() = default;

bool GameWindow::Open(const wchar_t* title) {
  frame_.SetEndsMessageLoop(true);  // the process lives as long as its frame
  if (!frame_.CreateFrame(title)) return false;
  frame_.view()->OnInitialUpdate();
  return true;
}

}  // namespace verev::game
