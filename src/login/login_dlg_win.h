// The login windows: the shaped background picture (CLoginBkDlg) and the page
// window over its inner panel (CLoginDlg), which shows the platform's login page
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

#include "browser/dhtm_dlg_ex_win.h"
#include "fw/dialog_win.h"
#include "login/layered_image_win.h"
#include "login/login_actions_win.h"
#include "login/qq_login_win.h"

namespace verev::login {

class CLoginDlg : public browser::CDHtmDlgEx {
 public:
  explicit CLoginDlg(LoginContext context);
  ~CLoginDlg() override;

  bool PreTranslateMessage(MSG& msg) override;

  // The login page's command protocol: every navigation of the page passes here.
  void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;

  // A mouse event (onmousedown, onmouseup, onmousemove) on a page element with
  // tag `tagName`: body, td and div hand it to the background as the matching
  // non-client message, so the player drags the window from the page's empty
  // areas. Answers S_FALSE (cancel the element's default action) when handled.
  HRESULT OnPageMouseEvent(std::int32_t dispid, u16view tagName);

  const LoginContext& context() const { return m_context; }
  CQQLogin* qqLogin() const { return m_pQQLogin.get(); }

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

  LoginContext m_context;
  std::unique_ptr<CQQLogin> m_pQQLogin;
  // Set once a command has decided how this login ends: the page may still
  // navigate while the refusal box is up, and must not send a second record.
  bool m_bEnding = false;
};

class CLoginBkDlg : public fw::Dialog {
 public:
  // `owner`: the hall window (may be null).
  explicit CLoginBkDlg(HWND owner, LoginContext context);
  ~CLoginBkDlg() override;

  bool PreTranslateMessage(MSG& msg) override;

  CLoginDlg& page() { return m_dlgPage; }
  int imageWidth() const { return m_nImageWidth; }
  int imageHeight() const { return m_nImageHeight; }
  // Whether the picture reached the window (UpdateLayeredWindow succeeded).
  bool drawn() const { return m_bDrawn; }

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void FollowWithPage();

  ResourceImage m_image;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  bool m_bDrawn = false;
  CLoginDlg m_dlgPage;
};

}  // namespace verev::login
