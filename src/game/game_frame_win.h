// The frame of a game process: placed inside the hall window, it announces
// itself to the hall, ends the process when the hall is gone and routes a few
// keys (the window-switch key to the hall, F5 to a refresh, Ctrl+D).
#pragma once

#include <windows.h>

#include <memory>

#include "fw/frame_win.h"
#include "game/game_frame.h"
#include "game/game_page_view_win.h"
#include "services/sound_mute.h"

namespace verev::game {

class GameFrame : public fw::FrameWindow {
 public:
  explicit GameFrame(GameSession& session) : session_(session) {}
  ~GameFrame() override;

  // Creates the frame hidden, with its view; false when either fails.
  bool CreateFrame(const wchar_t* title);
  GamePageView* view() const { return view_.get(); }

  bool PreTranslateMessage(MSG& msg) override;

  static constexpr UINT_PTR kHallWatchTimer = 2;
  static constexpr UINT_PTR kWebDialogTimer = 5;
  static constexpr UINT_PTR kRaiseHallTimer = 6;

 protected:
  bool PreCreateWindow(CREATESTRUCTW& cs) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  bool OnCreate();
  void OnTimer(UINT_PTR id);
  void ReloadHotkeys();

  GameSession& session_;
  FrameHotkeys keys_;
  services::MuteGate mute_;
  std::unique_ptr<GamePageView> view_;
};

}  // namespace verev::game
