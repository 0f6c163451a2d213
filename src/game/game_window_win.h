// The one window of a game process: its document, frame and view, made the way
// a single-document program opens a new, empty document.
#pragma once

#include <windows.h>

#include "game/game_frame_win.h"

namespace verev::game {

// The game page needs no document data: the page is the browser's, its address
// and title live in the application object. A new document is simply empty.
class CGmWndDoc {
 public:
  bool OnNewDocument() { return true; }
};

class GameWindow {
 public:
  GameWindow() = default;
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;
  ~GameWindow();

  // Creates the frame (hidden, the process's main window) and its view, then
  // opens the game page. False when any of it fails.
  bool Open(const wchar_t* title);
  GameFrame& frame() { return frame_; }

 private:
  CGmWndDoc doc_;
  GameFrame frame_;
};

}  // namespace verev::game
