#include "game/game_window_win.h"

#include "fw/message_loop_win.h"

namespace verev::game {

GameWindow::~GameWindow() {
  if (fw::MainWindow() == &frame_) fw::SetMainWindow(nullptr);
}

bool GameWindow::Open(const wchar_t* title) {
  if (!doc_.OnNewDocument()) return false;
  fw::SetMainWindow(&frame_);  // its destruction ends the message loop
  if (!frame_.CreateFrame(title)) {
    fw::SetMainWindow(nullptr);
    return false;
  }
  frame_.view()->OnInitialUpdate();
  return true;
}

}  // namespace verev::game
