// The launcher's page dialog: a hosted page that behaves like part of an
// application window rather than like a browser.
//
//  - no context menu, no script error prompts (silent), no navigation error pages;
//  - dialog-style hosting (host flags 13: no 3-D border, no scroll bars of the
//    host, DOCHOSTUIFLAG_DIALOG);
//  - the page's body scrolls only when it overflows ("auto", re-applied after
//    every completed navigation, since each page brings its own body);
//  - Enter never closes the dialog;
//  - message boxes and help requested by the page go through ShowMessage and
//    ShowHelp, which a derived dialog may override; by default the control shows
//    them itself.
// Derived dialogs (the login page) add their own navigation handling and page
// element handlers on top.
#pragma once

#include <windows.h>
#include <mshtmhst.h>

#include <memory>
#include <string>

#include "browser/browser_site_win.h"
#include "browser/html_page_dialog_win.h"

namespace verev::browser {

class BrowserDialog : public HtmlPageDialog {
 public:
  explicit BrowserDialog(UINT templateId, HWND parent = nullptr);

  // Navigation errors are cancelled: the dialog keeps the page it showed before.
  void OnNavigateError(IDispatch* frame, const std::wstring& url, const std::wstring& targetFrame, long status,
                       bool& cancel) override;
  // S_OK: the host "showed" a menu, so none ever appears.
  HRESULT ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override;
  // The base flags plus DOCHOSTUIFLAG_DIALOG.
  HRESULT GetHostInfo(DOCHOSTUIINFO* info) override;

  // The page's message boxes and help (IDocHostShowUI). S_FALSE: the control
  // handles them itself.
  virtual HRESULT ShowMessage(HWND hwnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                              DWORD helpContext, LRESULT* result);
  virtual HRESULT ShowHelp(HWND hwnd, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse,
                           IDispatch* objectHit);

 protected:
  // The base initialisation (creates the control), then silent mode. TRUE.
  BOOL OnInitDialog() override;
  // Enter does nothing.
  void OnOK() override {}
  Microsoft::WRL::ComPtr<BrowserSite> CreateControlSite(HWND container) override;
  // The base step, then the body's scroll mode "auto".
  void OnNavigateComplete(IDispatch* frame, const std::wstring& url) override;
};

// The control site of BrowserDialog: the container site plus IDocHostShowUI on the
// same object, forwarding to the owning dialog's ShowMessage / ShowHelp. An owner
// that is not a BrowserDialog gets S_OK (the host claims to have shown it), as does
// a site whose dialog is gone.
class BrowserDialogSite : public BrowserSite {
 public:
  BrowserDialogSite(HWND container, BrowserClient& client);
  ~BrowserDialogSite() override;

 protected:
  void* LookupInterface(REFIID iid) override;

 private:
  class ShowUi;
  std::unique_ptr<ShowUi> showUi_;
};

}  // namespace verev::browser
