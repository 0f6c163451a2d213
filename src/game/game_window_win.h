// The one window of a game process: its frame and page view, with the session
// they share.
#pragma once

#include <windows.h>

#include <utility>

#include "game/game_frame_win.h"

namespace verev::game {

class GameWindow {
 public:
  GameWindow(GameSession session, services::ProcessMute& processMute)
      : session_(std::move(session)), frame_(session_, processMute) {}
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Creates the frame (hidden, the process's main window) and its view, then
  // opens the game page. False when any of it fails.
  bool Open(const wchar_t* title);
  GameFrame& frame() { return frame_; }
  const GameSession& session() const { return session_; }

 private:
  GameSession session_;
  GameFrame frame_;
};

}  // namespace verev::game
