/*
 * Specializes the HTML dialog. On init it asks the host to be silent, and after each navigation it
 * sets the page body's scroll mode to auto. It cancels navigation errors and answers context-menu,
 * message and help requests. CreateControlSite makes the control's site a CMyBrowserControlSite,
 * which adds IDocHostShowUI to the base site's interfaces through LookupInterface. Its ShowUi
 * forwarder passes message and help calls on to the dialog that is the site's client, and answers
 * alone once that client is gone.
 */
#include "browser/dhtm_dlg_ex_win.h"

#include "browser/com_text_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {

CDHtmDlgEx::CDHtmDlgEx(UINT templateId, HWND parent) : DHtmlDialog(templateId, parent) {}

BOOL CDHtmDlgEx::OnInitDialog() {
  DHtmlDialog::OnInitDialog();
  host().SetSilent(true);
  return TRUE;
}

// The site's client is this dialog, which ShowUi later finds again by dynamic_cast.
ComPtr<BrowserSite> CDHtmDlgEx::CreateControlSite(HWND container) {
  return BrowserSite::Make<CMyBrowserControlSite>(container, *this);
}

void CDHtmDlgEx::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  DHtmlDialog::OnNavigateComplete(frame, url);
  IHTMLDocument2* doc = document();
  if (!doc) return;
  ComPtr<IHTMLElement> body;
  ComPtr<IHTMLBodyElement> bodyElement;
  // A body that is not an HTML body element (a frameset) keeps its own scroll mode.
  if (FAILED(doc->get_body(&body)) || !body || FAILED(body.As(&bodyElement))) return;
  // Setting the body's scroll attribute to "auto" lets scroll bars appear only when the content
  // overflows.
  UniqueBstr automatic(L"auto");
  bodyElement->put_scroll(automatic.get());
}

// Every navigation error is cancelled; the other arguments are not looked at.
void CDHtmDlgEx::OnNavigateError(IDispatch*, const std::wstring&, const std::wstring&, long, bool& cancel) {
  cancel = true;
}

// S_OK reports the context menu as handled by the host, so the engine shows none of its own.
HRESULT CDHtmDlgEx::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT CDHtmDlgEx::GetHostInfo(DOCHOSTUIINFO* info) {
  const HRESULT hr = DHtmlDialog::GetHostInfo(info);
  // The dialog flag is added only when the base filled info, and the base's result is passed on
  // either way.
  if (SUCCEEDED(hr)) info->dwFlags |= DOCHOSTUIFLAG_DIALOG;
  return hr;
}

// S_FALSE leaves the message box to the engine; ShowUi passes this result back unchanged.
HRESULT CDHtmDlgEx::ShowMessage(HWND, LPOLESTR, LPOLESTR, DWORD, LPOLESTR, DWORD, LRESULT*) { return S_FALSE; }

HRESULT CDHtmDlgEx::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return S_FALSE; }

// The IDocHostShowUI of the site. IUnknown calls go to the site through SiteInterface. Each method
// forwards to the dialog, or returns S_OK when the site has no CDHtmDlgEx client.
class CMyBrowserControlSite::ShowUi final : public SiteInterface<IDocHostShowUI> {
 public:
  ShowUi(SiteUnknown& owner, BrowserSite& site) : SiteInterface(owner), site_(site) {}

  HRESULT STDMETHODCALLTYPE ShowMessage(HWND hwnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                                        DWORD helpContext, LRESULT* result) override {
    CDHtmDlgEx* dialog = Owner();
    if (!dialog) return S_OK;
    // Exceptions are turned into E_FAIL so they do not cross the COM boundary.
    try {
      return dialog->ShowMessage(hwnd, text, caption, type, helpFile, helpContext, result);
    } catch (...) {
      return E_FAIL;
    }
  }
  HRESULT STDMETHODCALLTYPE ShowHelp(HWND hwnd, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse,
                                     IDispatch* objectHit) override {
    CDHtmDlgEx* dialog = Owner();
    if (!dialog) return S_OK;
    try {
      return dialog->ShowHelp(hwnd, helpFile, command, data, mouse, objectHit);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  // Null after the site's Disconnect, or when the client is some other BrowserClient.
  CDHtmDlgEx* Owner() const { return dynamic_cast<CDHtmDlgEx*>(site_.client()); }

  BrowserSite& site_;
};

CMyBrowserControlSite::CMyBrowserControlSite(HWND container, BrowserClient& client)
    : BrowserSite(container, client), showUi_(std::make_unique<ShowUi>(*this, *this)) {}

CMyBrowserControlSite::~CMyBrowserControlSite() = default;

void* CMyBrowserControlSite::LookupInterface(REFIID iid) {
  // The forwarder is returned without AddRef, as the hook requires; every other IID goes to the
  // base lookup.
  if (iid == __uuidof(IDocHostShowUI)) return static_cast<IDocHostShowUI*>(showUi_.get());
  return BrowserSite::LookupInterface(iid);
}

}  // namespace verev::browser
