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
#include "services/sound_mute_win.h"

namespace verev::game {

class GameFrame : public fw::FrameWindow {
 public:
  // `processMute` applies the hall's mute state to this process and outlives the frame.
  GameFrame(GameSession& session, services::ProcessMute& processMute)
      : session_(session), processMute_(processMute) {}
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
  void OnGameMute(WPARAM state);
  void OpenFavouriteDialog();
#ifdef VEREV_TEST_HOOKS
  bool OnTestSeam(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
#endif

  GameSession& session_;
  FrameHotkeys keys_;
  services::MuteGate mute_;
  services::ProcessMute& processMute_;
  std::unique_ptr<GamePageView> view_;
};

}  // namespace verev::game
