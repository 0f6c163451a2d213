/*
 * Implements the page dialog on top of HtmlPageDialog and gives it a control site that also
 * answers IDocHostShowUI. After the base initialisation the dialog sets the control silent. It
 * re-applies the body scroll mode "auto" after each completed navigation, cancels navigation
 * errors, suppresses the context menu and adds DOCHOSTUIFLAG_DIALOG to the base host flags.
 * CreateControlSite installs BrowserDialogSite. The site's nested ShowUi object looks up the
 * site's client on every call and forwards message-box and help requests to it when the client is
 * a BrowserDialog. Any exception is turned into E_FAIL.
 */
#include "browser/browser_dialog_win.h"

#include "browser/com_text_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {

BrowserDialog::BrowserDialog(UINT templateId, HWND parent) : HtmlPageDialog(templateId, parent) {}

BOOL BrowserDialog::OnInitDialog() {
  HtmlPageDialog::OnInitDialog();
  // host() is used only after the base OnInitDialog has run, because that step creates the
  // control; silent mode keeps script error prompts from appearing.
  host().SetSilent(true);
  return TRUE;
}

ComPtr<BrowserSite> BrowserDialog::CreateControlSite(HWND container) {
  // Replaces the base site so that the control's query for IDocHostShowUI finds ShowUi; the site
  // refers back to this dialog as its BrowserClient.
  return BrowserSite::Make<BrowserDialogSite>(container, *this);
}

void BrowserDialog::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  HtmlPageDialog::OnNavigateComplete(frame, url);
  // With no document, as under Wine, the method stops here and leaves the page untouched.
  IHTMLDocument2* doc = document();
  if (!doc) return;
  ComPtr<IHTMLElement> body;
  ComPtr<IHTMLBodyElement> bodyElement;
  // A body that is not an HTML body element (a frameset) keeps its own scroll mode.
  if (FAILED(doc->get_body(&body)) || !body || FAILED(body.As(&bodyElement))) return;
  // UniqueBstr owns the BSTR for the duration of put_scroll.
  UniqueBstr automatic(L"auto");
  bodyElement->put_scroll(automatic.get());
}

void BrowserDialog::OnNavigateError(IDispatch*, const std::wstring&, const std::wstring&, long, bool& cancel) {
  cancel = true;
}

HRESULT BrowserDialog::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) { return S_OK; }

HRESULT BrowserDialog::GetHostInfo(DOCHOSTUIINFO* info) {
  const HRESULT hr = HtmlPageDialog::GetHostInfo(info);
  // The flag is ORed onto what the base filled in, and only when the base succeeded; a failing
  // base result is passed on unchanged.
  if (SUCCEEDED(hr)) info->dwFlags |= DOCHOSTUIFLAG_DIALOG;
  return hr;
}

HRESULT BrowserDialog::ShowMessage(HWND, LPOLESTR, LPOLESTR, DWORD, LPOLESTR, DWORD, LRESULT*) { return S_FALSE; }

HRESULT BrowserDialog::ShowHelp(HWND, LPOLESTR, UINT, DWORD, POINT, IDispatch*) { return S_FALSE; }

class BrowserDialogSite::ShowUi final : public SiteInterface<IDocHostShowUI> {
 public:
  ShowUi(SiteUnknown& owner, BrowserSite& site) : SiteInterface(owner), site_(site) {}

  HRESULT STDMETHODCALLTYPE ShowMessage(HWND hwnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR helpFile,
                                        DWORD helpContext, LRESULT* result) override {
    // The owner is looked up on every call rather than stored. A disconnected site or a client of
    // another type yields null, and S_OK then tells the control the UI was shown.
    BrowserDialog* dialog = Owner();
    if (!dialog) return S_OK;
    // Exceptions from an override must not cross the COM boundary.
    try {
      return dialog->ShowMessage(hwnd, text, caption, type, helpFile, helpContext, result);
    } catch (...) {
      return E_FAIL;
    }
  }
  HRESULT STDMETHODCALLTYPE ShowHelp(HWND hwnd, LPOLESTR helpFile, UINT command, DWORD data, POINT mouse,
                                     IDispatch* objectHit) override {
    BrowserDialog* dialog = Owner();
    if (!dialog) return S_OK;
    try {
      return dialog->ShowHelp(hwnd, helpFile, command, data, mouse, objectHit);
    } catch (...) {
      return E_FAIL;
    }
  }

 private:
  // dynamic_cast gives null both when the site has no client and when the client is not a
  // BrowserDialog.
  BrowserDialog* Owner() const { return dynamic_cast<BrowserDialog*>(site_.client()); }

  BrowserSite& site_;
};

BrowserDialogSite::BrowserDialogSite(HWND container, BrowserClient& client)
    : BrowserSite(container, client), showUi_(std::make_unique<ShowUi>(*this, *this)) {}

BrowserDialogSite::~BrowserDialogSite() = default;

void* BrowserDialogSite::LookupInterface(REFIID iid) {
  // Checked before the base lookup so that the same object exposes IDocHostShowUI; every other
  // interface falls through to BrowserSite.
  if (iid == __uuidof(IDocHostShowUI)) return static_cast<IDocHostShowUI*>(showUi_.get());
  return BrowserSite::LookupInterface(iid);
}

}  // namespace verev::browser
