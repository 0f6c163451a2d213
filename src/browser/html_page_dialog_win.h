// A dialog whose client area is a web page: the WebBrowser control hosted over
// the whole client area of a dialog built from a numbered template.
//
// This is the plain page dialog; BrowserDialog (browser_dialog_win.h) is the launcher's
// extension that makes the page behave like part of an application window. A
// derived dialog
//   - overrides the BrowserClient events it handles (OnBeforeNavigate2, ...); the
//     most derived override is the one that runs,
//   - lists its page element handlers in DeclareDhtmlEvents (its list replaces the
//     base's),
//   - may install its own control site through CreateControlSite.
// The control is created in OnInitDialog and torn down at WM_DESTROY, so a dialog
// object can be created, destroyed and created again.
#pragma once

#include <windows.h>
#include <mshtml.h>
#include <wrl/client.h>

#include <string>

#include "browser/browser_client_win.h"
#include "browser/browser_host_win.h"
#include "browser/dhtml_events_win.h"
#include "fw/dialog_win.h"

namespace verev::browser {

class HtmlPageDialog : public fw::Dialog, public BrowserClient {
 public:
  // The control's window id inside the dialog.
  static constexpr int kBrowserControlId = 102;
  // Host flags reported to the control unless a dialog changes them: no 3-D
  // border, no scroll bars of the host's own.
  static constexpr DWORD kDefaultHostFlags = DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO;

  explicit HtmlPageDialog(UINT templateId, HWND parent = nullptr);
  ~HtmlPageDialog() override;

  HRESULT Navigate(const std::wstring& url);
  HRESULT Refresh() { return host_.Refresh(); }
  IWebBrowser2* browser() const { return host_.browser(); }
  BrowserHost& host() { return host_; }
  // The top-level page's document as of its last completed navigation, or null.
  IHTMLDocument2* document() const { return document_.Get(); }
  // The address of the last completed top-level navigation.
  const std::wstring& currentUrl() const { return currentUrl_; }

  // The page's keys go to the page first (Tab between fields, its shortcuts), then
  // to the dialog's own key handling.
  bool PreTranslateMessage(MSG& msg) override;

  // BrowserClient: the framework side of the control's questions and events.
  void OnNavigateComplete2(IDispatch* frame, const std::wstring& url) override;
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;

 protected:
  // Creates the control over the client area. A failure leaves the dialog without
  // a page (every page operation then answers E_UNEXPECTED); returns TRUE.
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  // The site the control talks to. The base gives the plain container site.
  virtual Microsoft::WRL::ComPtr<BrowserSite> CreateControlSite(HWND container);
  // Page element handlers (first matching row wins). The base lists none.
  virtual void DeclareDhtmlEvents(DhtmlEventMap& /*map*/) {}
  // Every completed navigation, frames inside the page included. The base keeps
  // the top-level document and connects the page element handlers to it.
  virtual void OnNavigateComplete(IDispatch* frame, const std::wstring& url);

  DWORD hostFlags_ = kDefaultHostFlags;

 private:
  bool IsTopLevel(IDispatch* frame) const;
  void ReleasePage();

  BrowserHost host_;
  DhtmlEventMap events_;
  DhtmlEventConnection eventConnection_;
  Microsoft::WRL::ComPtr<IHTMLDocument2> document_;
  std::wstring currentUrl_;
};

}  // namespace verev::browser
