// Owner of one WebBrowser control placed in a window of ours.
//
// Creation and teardown run in a fixed order, because the control holds references
// to the site and the site must outlive them:
//   create:   CoCreateInstance -> SetClientSite (first, if the control asks for it)
//             -> InitNew -> SetClientSite -> in-place activation -> events Advise
//   teardown: Unadvise -> in-place deactivation -> Close -> SetClientSite(null)
//             -> release the control -> disconnect the client from the site.
// A failure in the middle of creation tears down what was built.
//
// Where the control cannot render (Wine without an HTML engine) creation, activation
// and navigation requests still work and BeforeNavigate2 / NavigateError still
// arrive, but NavigateComplete2 and DocumentComplete never do and there is never a
// document: every document accessor then answers null and callers must cope.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtml.h>
#include <wrl/client.h>

#include <functional>
#include <string>

#include "browser/browser_client_win.h"
#include "browser/browser_site_win.h"

namespace verev::browser {

class BrowserHost {
 public:
  // Builds the site the control talks to; a window may install a derived site.
  using SiteFactory = std::function<Microsoft::WRL::ComPtr<BrowserSite>(HWND container, BrowserClient& client)>;

  BrowserHost() = default;
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;
  ~BrowserHost() { Destroy(); }

  // Places the control over `rect` (client coordinates of `container`). The client
  // must outlive the host or Destroy. COM (OleInitialize) must be initialised.
  HRESULT Create(HWND container, const RECT& rect, BrowserClient& client, const SiteFactory& makeSite = {});
  void Destroy();
  bool created() const { return browser_ != nullptr; }

  HRESULT Navigate(const std::wstring& url);
  HRESULT Refresh();
  HRESULT SetSilent(bool silent);
  HRESULT SetRect(const RECT& rect);

  // Lets the active page handle keyboard messages (Tab between fields, shortcuts);
  // true when it consumed the message.
  bool TranslateAccelerator(MSG& msg);

  IWebBrowser2* browser() const { return browser_.Get(); }
  BrowserSite* site() const { return site_.Get(); }
  // The control's own window, or null.
  HWND ControlWindow() const;
  // Null while no HTML document is loaded.
  Microsoft::WRL::ComPtr<IHTMLDocument2> Document() const;
  Microsoft::WRL::ComPtr<IHTMLElement> Body() const;

 private:
  HRESULT Activate(HWND container, const RECT& rect);
  HRESULT AdviseEvents();

  Microsoft::WRL::ComPtr<BrowserSite> site_;
  Microsoft::WRL::ComPtr<IOleObject> object_;
  Microsoft::WRL::ComPtr<IWebBrowser2> browser_;
  Microsoft::WRL::ComPtr<IConnectionPoint> eventsPoint_;
  DWORD eventsCookie_ = 0;
};

}  // namespace verev::browser
