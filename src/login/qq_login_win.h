// The QQ login window: a skinned frame (CQQLogin) with the authorisation pages
// in a separate page window (CQQHtml) laid inside it. The login state is not
// handed back to anyone: the callback page leaves it in the cookie store that
// every browser page of the process shares, so the window only has to notice
// the end of the flow and get out of the way.
#pragma once

#include <windows.h>

#include <string>

#include "browser/dhtml_dialog_win.h"
#include "fw/dialog_win.h"
#include "skin/dlg_ex_win.h"

namespace verev::login {

// The page window's timer that hunts for the callback page's message box.
inline constexpr UINT_PTR kDialogHuntTimer = 1;

class CQQHtml : public browser::DHtmlDialog {
 public:
  CQQHtml();
  ~CQQHtml() override;

  void SetAddresses(std::wstring start, std::wstring authorizePrefix, std::wstring callbackPrefix);
  const std::wstring& startAddress() const { return m_strStart; }
  // True while the completion timer runs.
  bool hunting() const { return m_bHunting; }

  bool PreTranslateMessage(MSG& msg) override;
  void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;

 protected:
  void OnNavigateComplete(IDispatch* frame, const std::wstring& url) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnHuntTimer(UINT_PTR id);
  void Complete();

  std::wstring m_strStart;
  std::wstring m_strAuthorize;
  std::wstring m_strCallback;
  bool m_bHunting = false;
  DWORD m_dwHuntStart = 0;
};

class CQQLogin : public skin::CDlgEx {
 public:
  CQQLogin();
  ~CQQLogin() override;

  CQQHtml& page() { return m_page; }
  fw::UniqueBitmap& closeStrip() { return m_bmpClose; }
  bool PreTranslateMessage(MSG& msg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void PlacePage();

  CQQHtml m_page;
  fw::UniqueBitmap m_bmpClose;  // the close strip stays ours (SetSkin copies it)
};

// The hunt: destroys the first top-level dialog box owned by `page`; true when
// one was found.
bool DestroyDialogOwnedBy(HWND page);

}  // namespace verev::login
