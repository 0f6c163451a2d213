// The QQ login window: a skinned frame (QqLoginWindow) with the authorisation pages
// in a separate page window (QqAuthPage) laid inside it. The login state is not
// handed back to anyone: the callback page leaves it in the cookie store that
// every browser page of the process shares, so the window only has to notice
// the end of the flow and get out of the way.
#pragma once

#include <windows.h>

#include <string>

#include "browser/html_page_dialog_win.h"
#include "fw/dialog_win.h"
#include "skin/skinned_dialog_win.h"

namespace verev::login {

// The page window's timer that hunts for the callback page's message box.
inline constexpr UINT_PTR kDialogHuntTimer = 1;

class QqAuthPage : public browser::HtmlPageDialog {
 public:
  QqAuthPage();
  ~QqAuthPage() override;

  void SetAddresses(std::wstring start, std::wstring authorizePrefix, std::wstring callbackPrefix);
  const std::wstring& startAddress() const { return start_; }
  // True while the completion timer runs.
  bool hunting() const { return hunting_; }

  bool PreTranslateMessage(MSG& msg) override;
  void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override;

 protected:
  void OnNavigateComplete(IDispatch* frame, const std::wstring& url) override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnHuntTimer(UINT_PTR id);
  void Complete();

  std::wstring start_;
  std::wstring authorize_;
  std::wstring callback_;
  bool hunting_ = false;
  DWORD huntStartTick_ = 0;
};

class QqLoginWindow : public skin::SkinnedDialog {
 public:
  QqLoginWindow();
  ~QqLoginWindow() override;

  QqAuthPage& page() { return page_; }
  bool PreTranslateMessage(MSG& msg) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void PlacePage();

  QqAuthPage page_;
};

// The hunt: destroys the first top-level dialog box owned by `page`; true when
// one was found.
bool DestroyDialogOwnedBy(HWND page);

}  // namespace verev::login
