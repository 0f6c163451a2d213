/*
 * Implements the site as one reference-counted object that lends the control several interfaces:
 * client site, in-place site and frame, a UI handler, an ambient IDispatch and a separate
 * DWebBrowserEvents2 sink. All of them live in one Interfaces block owned by the site and built
 * with the site as their owner. QueryInterface on the site reaches every part except the sink,
 * which the host gets through EventSink(). Calls that need the client go through
 * BrowserSite::client(), and once that is null they answer a fixed default instead. The last
 * Release deletes the site, and a global counter tracks how many sites are alive.
 */
#include "browser/browser_site_win.h"

#include <atomic>
#include <new>

#include "browser/browser_events_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {
namespace {

// COM reference counts decide when a site dies, with no owner of ours to ask: the
// count of live sites is kept here so that a leak can be seen.
std::atomic<long> g_liveSites{0};

// Hands out an interface with one reference added, as QueryInterface must; value's AddRef decides
// which count rises.
template <class T>
HRESULT Hand(T* value, void** out) {
  value->AddRef();
  *out = value;
  return S_OK;
}

class ClientSiteImpl final : public SiteInterface<IOleClientSite> {
 public:
  using SiteInterface::SiteInterface;
  HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
    if (out) *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
};

// The frame the control sees while in place. We have no menus, toolbars or status
// bar to share, so it only names the container window.
class InPlaceFrameImpl final : public SiteInterface<IOleInPlaceFrame> {
 public:
  InPlaceFrameImpl(SiteUnknown& owner, BrowserSite& site) : SiteInterface(owner), site_(site) {}
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = site_.container();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // INPLACE_E_NOTOOLSPACE from GetBorder and RequestBorderSpace refuses any toolbar space, so
  // SetBorderSpace never has space to apply.
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE means the frame has no accelerators, so keystrokes stay with the control.
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 private:
  BrowserSite& site_;
};

class InPlaceSiteImpl final : public SiteInterface<IOleInPlaceSite> {
 public:
  InPlaceSiteImpl(SiteUnknown& owner, BrowserSite& site, IOleInPlaceFrame& frame)
      : SiteInterface(owner), site_(site), frame_(frame) {}
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* out) override {
    if (!out) return E_POINTER;
    *out = site_.container();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
  // These two callbacks set the flag that inPlaceActive() reports; Destroy also clears it
  // directly.
  HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override {
    site_.SetInPlaceActive(true);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc, LPRECT pos,
                                             LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
    // Every out pointer is required. If any is null, nothing is written and no reference is added.
    if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
    // The frame gets its reference here because the caller releases it. *doc stays null since
    // there is no separate document window, and position and clip are both the site's rectangle.
    frame_.AddRef();
    *frame = &frame_;
    *doc = nullptr;
    *pos = site_.rect();
    *clip = site_.rect();
    // The frame window is the container itself, and no accelerator table is shared.
    info->fMDIApp = FALSE;
    info->hwndFrame = site_.container();
    info->haccel = nullptr;
    info->cAccelEntries = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
    site_.SetInPlaceActive(false);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
  // The control's own size change is stored so GetWindowContext answers with it next time; a null
  // rect is ignored.
  HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT rect) override {
    if (rect) site_.SetRect(*rect);
    return S_OK;
  }

 private:
  BrowserSite& site_;
  IOleInPlaceFrame& frame_;
};

// Answers the control's questions about the host. The client decides the few that
// windows differ in; the rest keep the control's defaults.
class UiHandlerImpl final : public SiteInterface<IDocHostUIHandler> {
 public:
  UiHandlerImpl(SiteUnknown& owner, BrowserSite& site) : SiteInterface(owner), site_(site) {}
  // While disconnected, S_FALSE lets the control show its own context menu.
  HRESULT STDMETHODCALLTYPE ShowContextMenu(DWORD id, POINT* point, IUnknown* target, IDispatch* object) override {
    return Guard([&](BrowserClient& c) { return c.ShowContextMenu(id, point, target, object); }, S_FALSE);
  }
  HRESULT STDMETHODCALLTYPE GetHostInfo(DOCHOSTUIINFO* info) override {
    if (!info) return E_POINTER;
    // Without a client GetHostInfo succeeds and leaves the structure as the control passed it.
    return Guard([&](BrowserClient& c) { return c.GetHostInfo(info); }, S_OK);
  }
  HRESULT STDMETHODCALLTYPE ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                                   IOleInPlaceUIWindow*) override {
    // S_FALSE leaves showing the control's own UI to the control.
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE HideUI() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE UpdateUI() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG msg, const GUID* group, DWORD command) override {
    return Guard([&](BrowserClient& c) { return c.TranslateAccelerator(msg, group, command); }, S_FALSE);
  }
  HRESULT STDMETHODCALLTYPE GetOptionKeyPath(LPOLESTR* key, DWORD) override {
    if (key) *key = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetDropTarget(IDropTarget*, IDropTarget** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetExternal(IDispatch** out) override {
    // *out is cleared before the client is asked, so a client that declines or throws still leaves
    // a null object.
    if (!out) return E_POINTER;
    *out = nullptr;
    return Guard([&](BrowserClient& c) { return c.GetExternal(out); }, E_NOTIMPL);
  }
  // S_FALSE with a null result keeps every address unchanged; FilterDataObject likewise keeps the
  // original data object.
  HRESULT STDMETHODCALLTYPE TranslateUrl(DWORD, LPWSTR, LPWSTR* out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE FilterDataObject(IDataObject*, IDataObject** out) override {
    if (out) *out = nullptr;
    return S_FALSE;
  }

 private:
  // Runs a client call only while the site still has a client, and otherwise returns
  // whenDisconnected. Any exception becomes E_FAIL because it must not propagate through a COM
  // call back into the control.
  template <class F>
  HRESULT Guard(F&& call, HRESULT whenDisconnected) {
    BrowserClient* client = site_.client();
    if (!client) return whenDisconnected;
    try {
      return call(*client);
    } catch (...) {
      return E_FAIL;
    }
  }

  BrowserSite& site_;
};

// The site's IDispatch: the control asks it for ambient properties. We offer none,
// so the control keeps its own settings (silent mode is set on the control directly).
class AmbientImpl final : public SiteInterface<IDispatch> {
 public:
  AmbientImpl(SiteUnknown& owner, BrowserSite& site) : SiteInterface(owner), site_(site) {}
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  // Every property is only recorded for diagnostics; DISP_E_MEMBERNOTFOUND makes the control fall
  // back to its own default.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    site_.NoteAmbientQuery(id);
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  BrowserSite& site_;
};

// The DWebBrowserEvents2 sink: its own identity, the site's count.
class EventSinkImpl final : public IDispatch {
 public:
  // Keeping the sink apart from AmbientImpl lets DWebBrowserEvents2 calls and ambient queries each
  // reach their own Invoke, while its lifetime still comes from owner_'s count.
  EventSinkImpl(SiteUnknown& owner, BrowserSite& site) : owner_(owner), site_(site) {}
  EventSinkImpl(const EventSinkImpl&) = delete;
  EventSinkImpl& operator=(const EventSinkImpl&) = delete;
  virtual ~EventSinkImpl() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IUnknown, IDispatch and DWebBrowserEvents2 are answered, all with this same pointer, so
    // the sink never leads back to the site's other interfaces.
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) return Hand(this, out);
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** out) override {
    if (out) *out = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    BrowserClient* client = site_.client();
    // Events after Disconnect are accepted and dropped with S_OK.
    if (!client) return S_OK;
    // A handler may tear the host down (a window destroyed from inside its own
    // navigation event); the site must outlive this call all the same.
    ComPtr<IDispatch> keepAlive(this);
    return DispatchBrowserEvent(*client, id, params);
  }

 private:
  SiteUnknown& owner_;
  BrowserSite& site_;
};

}  // namespace

// Declaration order matters: frame is built before inPlaceSite, which keeps a reference to it.
struct BrowserSite::Interfaces {
  Interfaces(SiteUnknown& owner, BrowserSite& site)
      : clientSite(owner),
        frame(owner, site),
        inPlaceSite(owner, site, frame),
        uiHandler(owner, site),
        ambient(owner, site),
        events(owner, site) {}
  ClientSiteImpl clientSite;
  InPlaceFrameImpl frame;
  InPlaceSiteImpl inPlaceSite;
  UiHandlerImpl uiHandler;
  AmbientImpl ambient;
  EventSinkImpl events;
};

BrowserSite::BrowserSite(HWND container, BrowserClient& client)
    : container_(container), client_(&client), interfaces_(std::make_unique<Interfaces>(*this, *this)) {
  ++g_liveSites;
}

// The live count drops only here, so LiveCount() returning to 0 shows that the last Release ran
// for every site.
BrowserSite::~BrowserSite() { --g_liveSites; }

long BrowserSite::LiveCount() { return g_liveSites.load(); }

ULONG BrowserSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }

// InterlockedDecrement returns the new count atomically, so exactly one caller sees 0 and deletes.
ULONG BrowserSite::Release() {
  const LONG left = InterlockedDecrement(&count_);
  // The count owns the object: the last release hands it back to its owner type.
  if (left == 0) std::unique_ptr<BrowserSite>{this};
  // The result comes from the local copy, since this may already be deleted.
  return static_cast<ULONG>(left);
}

// Unknown interfaces answer E_NOINTERFACE with *out cleared and no reference added.
HRESULT BrowserSite::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  void* found = LookupInterface(iid);
  if (!found) return E_NOINTERFACE;
  AddRef();
  *out = found;
  return S_OK;
}

void* BrowserSite::LookupInterface(REFIID iid) {
  // Asking the site for IUnknown yields the client-site part, which serves as the site's identity;
  // IOleWindow maps to the in-place site, not the frame.
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) return static_cast<IOleClientSite*>(&interfaces_->clientSite);
  if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    return static_cast<IOleInPlaceSite*>(&interfaces_->inPlaceSite);
  }
  if (iid == IID_IDocHostUIHandler) return static_cast<IDocHostUIHandler*>(&interfaces_->uiHandler);
  // IDispatch here is the ambient part, never the event sink, so event delivery and ambient
  // queries stay apart.
  if (iid == IID_IDispatch) return static_cast<IDispatch*>(&interfaces_->ambient);
  return nullptr;
}

IOleClientSite* BrowserSite::ClientSite() { return &interfaces_->clientSite; }

IDispatch* BrowserSite::EventSink() { return &interfaces_->events; }

// At most 64 ids are kept and later queries are dropped, so a control that asks often cannot grow
// the list without bound.
void BrowserSite::NoteAmbientQuery(DISPID id) {
  try {
    if (ambientQueries_.size() < 64) ambientQueries_.push_back(id);
  } catch (const std::bad_alloc&) {
    // A diagnostic record is not worth failing the control's call for.
  }
}

}  // namespace verev::browser
