// The login windows: the shaped background picture (LoginWindow) and the page
// window over its inner panel (LoginPage), which shows the platform's login page
// and acts on the "app:" addresses the page navigates to.
//
// The page window is a popup owned by the background, not a child: a child of a
// per-pixel-alpha layered window would not be drawn, and the page needs its own
// colour key. So the background moves the page along itself, and the page hands
// drags on its empty areas to the background.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "browser/browser_dialog_win.h"
#include "fw/dialog_win.h"
#include "login/layered_image_win.h"
#include "login/login_actions_win.h"
#include "login/qq_login_win.h"

namespace verev::login {

class LoginPage : public browser::BrowserDialog {
 public:
  explicit LoginPage(LoginContext context);
  ~LoginPage() override;

  bool PreTranslateMessage(MSG& msg) override;

  // The login page's command protocol: every navigation of the page passes here.
  void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;

  // A mouse event (onmousedown, onmouseup, onmousemove) on a page element with
  // tag `tagName`: body, td and div hand it to the background as the matching
  // non-client message, so the player drags the window from the page's empty
  // areas. Answers S_FALSE (cancel the element's default action) when handled.
  HRESULT OnPageMouseEvent(std::int32_t dispid, u16view tagName);

  const LoginContext& context() const { return context_; }
  // The game page address of the accepted login; empty until one is accepted.
  const std::wstring& acceptedGamePageUrl() const { return acceptedGamePageUrl_; }
  QqLoginWindow* qqLogin() const { return qqLogin_.get(); }

 protected:
  BOOL OnInitDialog() override;
  // Shows the page once its first navigation completed, the browser filling it.
  void OnNavigateComplete(IDispatch* frame, const std::wstring& url) override;
  void DeclareDhtmlEvents(browser::DhtmlEventMap& map) override;

 private:
  void RunLoadGame(const std::wstring& url);
  void RunMinimize();
  void OpenQqLogin(const std::wstring& url);
  void EndLogin(INT_PTR result);
  HWND Background() const { return ::GetParent(hwnd()); }

  LoginContext context_;
  std::unique_ptr<QqLoginWindow> qqLogin_;
  // Set once a command has decided how this login ends: the page may still
  // navigate while the refusal box is up, and must not send a second record.
  bool ending_ = false;
  std::wstring acceptedGamePageUrl_;
};

class LoginWindow : public fw::Dialog {
 public:
  // `owner`: the hall window (may be null).
  explicit LoginWindow(HWND owner, LoginContext context);
  ~LoginWindow() override;

  bool PreTranslateMessage(MSG& msg) override;

  LoginPage& page() { return pageDialog_; }
  int imageWidth() const { return imageWidth_; }
  int imageHeight() const { return imageHeight_; }
  // Whether the picture reached the window (UpdateLayeredWindow succeeded).
  bool drawn() const { return drawn_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void FollowWithPage();

  ResourceImage image_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  bool drawn_ = false;
  LoginPage pageDialog_;
};

}  // namespace verev::login
