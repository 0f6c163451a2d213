// The narrow interface through which a window that hosts the WebBrowser control
// hears from it. Everything the rest of the program needs from the control arrives
// here as plain values; COM stays inside the container (browser_site_win.*).
//
// Every method has a default that leaves the control's own behaviour alone, so a
// window overrides only what it cares about. All calls come on the thread that
// created the control. Implementations may throw; the container catches at the COM
// boundary and reports failure to the control.
#pragma once

#include <windows.h>
#include <mshtmhst.h>

#include <string>

namespace verev::browser {

class BrowserClient {
 public:
  virtual ~BrowserClient() = default;

  // Browser events (DWebBrowserEvents2). `frame` is the navigating frame's browser
  // object: the top-level one or a frame inside the page.
  virtual void OnBeforeNavigate2(IDispatch* /*frame*/, const std::wstring& /*url*/, bool& /*cancel*/) {}
  virtual void OnNavigateComplete2(IDispatch* /*frame*/, const std::wstring& /*url*/) {}
  virtual void OnDocumentComplete(IDispatch* /*frame*/, const std::wstring& /*url*/) {}
  virtual void OnNavigateError(IDispatch* /*frame*/, const std::wstring& /*url*/,
                               const std::wstring& /*targetFrame*/, long /*status*/, bool& /*cancel*/) {}
  virtual void OnTitleChange(const std::wstring& /*title*/) {}

  // Host UI hooks (IDocHostUIHandler); the rest of that interface is answered by
  // the container itself. S_FALSE lets the control do what it would do alone.
  virtual HRESULT ShowContextMenu(DWORD /*id*/, POINT* /*point*/, IUnknown* /*target*/, IDispatch* /*object*/) {
    return S_FALSE;
  }
  virtual HRESULT GetHostInfo(DOCHOSTUIINFO* /*info*/) { return S_OK; }
  virtual HRESULT TranslateAccelerator(MSG* /*msg*/, const GUID* /*group*/, DWORD /*command*/) { return S_FALSE; }
  virtual HRESULT GetExternal(IDispatch** /*external*/) { return E_NOTIMPL; }
};

}  // namespace verev::browser
