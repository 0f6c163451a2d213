/*
 * Hosts the WebBrowser control over the dialog's client area and wires the page's element events
 * to the dialog's map. OnInitDialog rebuilds the map from DeclareDhtmlEvents, then creates the
 * control through host_ with the site from CreateControlSite. Each completed top-level navigation
 * replaces document_ and reconnects the map to it, while frame navigations leave both alone.
 * ReleasePage tears down, in order, the event connection, the document and the host; it runs at
 * WM_DESTROY and again from the destructor.
 */
#include "browser/html_page_dialog_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {
namespace {

RECT ClientRect(HWND hwnd) {
  RECT rc{};
  GetClientRect(hwnd, &rc);
  return rc;
}

}  // namespace

HtmlPageDialog::HtmlPageDialog(UINT templateId, HWND parent) : fw::Dialog(templateId, parent) {}

HtmlPageDialog::~HtmlPageDialog() { ReleasePage(); }

// The map is cleared before DeclareDhtmlEvents fills it, so a dialog object created a second time
// does not keep the rows of its first run. A failed host creation is not reported: the dialog
// still answers TRUE, just without a page.
BOOL HtmlPageDialog::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  events_ = DhtmlEventMap();
  DeclareDhtmlEvents(events_);

  const HRESULT hr = host_.Create(hwnd(), ClientRect(hwnd()), *this,
                                  [this](HWND container, BrowserClient&) { return CreateControlSite(container); });
  if (SUCCEEDED(hr)) {
    // The id is set only when creation succeeded and the host has a control window.
    if (HWND control = host_.ControlWindow()) SetWindowLongPtrW(control, GWLP_ID, kBrowserControlId);
  }
  return TRUE;
}

ComPtr<BrowserSite> HtmlPageDialog::CreateControlSite(HWND container) { return BrowserSite::Make(container, *this); }

bool HtmlPageDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SIZE:
      // Resizing is skipped until the host exists and while the dialog is minimized.
      if (host_.created() && wp != SIZE_MINIMIZED) host_.SetRect(ClientRect(hwnd()));
      break;
    case WM_DESTROY:
      // The control must let go of the site while our window still exists.
      ReleasePage();
      break;
    default:
      break;
  }
  return fw::Dialog::OnMessage(msg, wp, lp, result);
}

// The connection goes first, so that no sink still routes into events_ or the document once the
// control behind them is destroyed.
void HtmlPageDialog::ReleasePage() {
  eventConnection_.Disconnect();
  document_.Reset();
  host_.Destroy();
}

HRESULT HtmlPageDialog::Navigate(const std::wstring& url) { return host_.Navigate(url); }

bool HtmlPageDialog::PreTranslateMessage(MSG& msg) {
  HWND control = host_.ControlWindow();
  // Keys reach the control only when they are aimed at the control window or one of its
  // descendants; a key it does not translate falls through to the dialog.
  if (control && (msg.hwnd == control || IsChild(control, msg.hwnd)) && host_.TranslateAccelerator(msg)) return true;
  return fw::Dialog::PreTranslateMessage(msg);
}

// COM identity: two interface pointers belong to the same object only when their IUnknown pointers
// are equal, so both sides are queried for IUnknown and compared. A null frame, or no browser yet,
// is never top-level.
bool HtmlPageDialog::IsTopLevel(IDispatch* frame) const {
  if (!frame || !host_.browser()) return false;
  ComPtr<IUnknown> a, b;
  return SUCCEEDED(frame->QueryInterface(IID_PPV_ARGS(&a))) &&
         SUCCEEDED(host_.browser()->QueryInterface(IID_PPV_ARGS(&b))) && a == b;
}

void HtmlPageDialog::OnNavigateComplete2(IDispatch* frame, const std::wstring& url) { OnNavigateComplete(frame, url); }

// Nested frames fire this too, and only the top-level one may replace the document. The old
// connection is dropped before the new document is fetched; Connect's result is not checked, so an
// empty map (S_FALSE) simply leaves the page unhooked.
void HtmlPageDialog::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  if (!IsTopLevel(frame)) return;
  currentUrl_ = url;
  eventConnection_.Disconnect();
  document_ = host_.Document();
  if (document_) eventConnection_.Connect(document_.Get(), events_);
}

// Each call reports hostFlags_, so a derived dialog changes the flags by setting that field before
// the control asks.
HRESULT HtmlPageDialog::GetHostInfo(DOCHOSTUIINFO* info) {
  if (!info) return E_POINTER;
  info->dwFlags = hostFlags_;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  return S_OK;
}

}  // namespace verev::browser
