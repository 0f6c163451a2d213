// The page view of a game process: a child of the frame that holds the
// WebBrowser control, opens the game page and watches its navigations.
#pragma once

#include <windows.h>

#include <string>

#include "browser/browser_client_win.h"
#include "browser/browser_host_win.h"
#include "fw/frame_win.h"
#include "game/game_session_win.h"

namespace verev::game {

class GamePageView : public fw::FrameWindow, public browser::BrowserClient {
 public:
  explicit GamePageView(GameSession& session);
  ~GamePageView() override;

  // Creates the view filling `frame`'s client area and its browser control.
  bool CreateIn(fw::Window& frame);
  // Quiet browser, then the game page.
  void OnInitialUpdate();
  // Reloads the page; where the control has nothing to reload (a page that never
  // loaded) the game page is opened again.
  void RefreshPage();

  bool PreTranslateMessage(MSG& msg) override;

  // BrowserClient
  void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;
  void OnNavigateComplete2(IDispatch* frame, const std::wstring& url) override;
  void OnTitleChange(const std::wstring& title) override;
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;

 protected:
  bool PreCreateWindow(CREATESTRUCTW& cs) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void PlaceFrameInHall();

  GameSession& session_;
  fw::Window* frame_ = nullptr;
  browser::BrowserHost host_;
};

}  // namespace verev::game
