/*
 * Holds one WebBrowser control and the site it talks to. Create builds the site, creates the
 * control, activates it in place, takes IWebBrowser2 and connects the event sink. Destroy undoes
 * these steps from any partial state. The other methods answer E_UNEXPECTED or null while nothing
 * has been created.
 */
#include "browser/browser_host_win.h"

#include "browser/com_text_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {

HRESULT BrowserHost::Create(HWND container, const RECT& rect, BrowserClient& client, const SiteFactory& makeSite) {
  // Any earlier control and site are released first, so calling Create twice does not leak the
  // first one.
  Destroy();
  site_ = makeSite ? makeSite(container, client) : BrowserSite::Make(container, client);
  if (!site_) return E_OUTOFMEMORY;
  site_->SetRect(rect);

  HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&object_));
  // Each step runs only if the one before it succeeded. On any failure Destroy releases whatever
  // was built, so created() stays false.
  if (SUCCEEDED(hr)) hr = Activate(container, rect);
  if (SUCCEEDED(hr)) hr = object_.As(&browser_);
  if (SUCCEEDED(hr)) hr = AdviseEvents();
  if (FAILED(hr)) Destroy();
  return hr;
}

HRESULT BrowserHost::Activate(HWND container, const RECT& rect) {
  DWORD misc = 0;
  // The status result is not checked: if the call fails, misc stays 0 and the client site is set
  // after InitNew.
  object_->GetMiscStatus(DVASPECT_CONTENT, &misc);
  const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
  IOleClientSite* clientSite = site_->ClientSite();
  if (siteFirst) {
    if (HRESULT hr = object_->SetClientSite(clientSite); FAILED(hr)) return hr;
  }
  ComPtr<IPersistStreamInit> persist;
  if (SUCCEEDED(object_.As(&persist))) {
    if (HRESULT hr = persist->InitNew(); FAILED(hr)) return hr;
  }
  if (!siteFirst) {
    if (HRESULT hr = object_->SetClientSite(clientSite); FAILED(hr)) return hr;
  }
  RECT pos = rect;
  return object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, clientSite, 0, container, &pos);
}

HRESULT BrowserHost::AdviseEvents() {
  ComPtr<IConnectionPointContainer> points;
  HRESULT hr = object_.As(&points);
  if (SUCCEEDED(hr)) hr = points->FindConnectionPoint(DIID_DWebBrowserEvents2, &eventsPoint_);
  if (SUCCEEDED(hr)) hr = eventsPoint_->Advise(site_->EventSink(), &eventsCookie_);
  // Dropping the point on failure keeps Destroy from calling Unadvise with a cookie that was never
  // issued.
  if (FAILED(hr)) eventsPoint_.Reset();
  return hr;
}

void BrowserHost::Destroy() {
  if (eventsPoint_) {
    eventsPoint_->Unadvise(eventsCookie_);
    eventsPoint_.Reset();
    eventsCookie_ = 0;
  }
  if (object_) {
    ComPtr<IOleInPlaceObject> inPlace;
    if (SUCCEEDED(object_.As(&inPlace))) inPlace->InPlaceDeactivate();
    // Wine's control deactivates without telling the site (OnInPlaceDeactivate).
    site_->SetInPlaceActive(false);
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
  }
  browser_.Reset();
  object_.Reset();
  // Disconnect runs only after the control is released, so any later call the site still receives
  // answers without reaching the client.
  if (site_) {
    site_->Disconnect();
    site_.Reset();
  }
}

HRESULT BrowserHost::Navigate(const std::wstring& url) {
  if (!browser_) return E_UNEXPECTED;
  UniqueBstr address(url);
  if (!address.get()) return E_OUTOFMEMORY;
  // No flags, target frame, post data or headers: empty variants say "none".
  UniqueVariant flags, target, postData, headers;
  return browser_->Navigate(address.get(), flags.get(), target.get(), postData.get(), headers.get());
}

HRESULT BrowserHost::Refresh() { return browser_ ? browser_->Refresh() : E_UNEXPECTED; }

HRESULT BrowserHost::SetSilent(bool silent) {
  return browser_ ? browser_->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE) : E_UNEXPECTED;
}

HRESULT BrowserHost::SetRect(const RECT& rect) {
  if (!site_) return E_UNEXPECTED;
  // The site keeps the new rectangle even when the control is missing, so later GetWindowContext
  // calls answer with it.
  site_->SetRect(rect);
  ComPtr<IOleInPlaceObject> inPlace;
  if (!object_ || FAILED(object_.As(&inPlace))) return E_UNEXPECTED;
  return inPlace->SetObjectRects(&rect, &rect);
}

bool BrowserHost::TranslateAccelerator(MSG& msg) {
  // Only WM_KEYFIRST..WM_KEYLAST messages are offered. S_FALSE or an error from the control means
  // the caller should process the message itself.
  if (!browser_ || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  ComPtr<IOleInPlaceActiveObject> active;
  if (FAILED(browser_.As(&active))) return false;
  return active->TranslateAccelerator(&msg) == S_OK;
}

HWND BrowserHost::ControlWindow() const {
  ComPtr<IOleWindow> window;
  HWND hwnd = nullptr;
  if (object_ && SUCCEEDED(object_.As(&window))) window->GetWindow(&hwnd);
  return hwnd;
}

ComPtr<IHTMLDocument2> BrowserHost::Document() const {
  ComPtr<IDispatch> dispatch;
  ComPtr<IHTMLDocument2> document;
  // get_Document can succeed with a null dispatch when nothing is loaded. That case and a document
  // without IHTMLDocument2 both leave the result null.
  if (browser_ && SUCCEEDED(browser_->get_Document(&dispatch)) && dispatch) dispatch.As(&document);
  return document;
}

ComPtr<IHTMLElement> BrowserHost::Body() const {
  ComPtr<IHTMLElement> body;
  if (auto document = Document()) document->get_body(&body);
  return body;
}

}  // namespace verev::browser
