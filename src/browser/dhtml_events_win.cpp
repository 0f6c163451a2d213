/*
 * Connects a DhtmlEventMap to a loaded HTML document. Connect finds the document's
 * HTMLDocumentEvents2 connection point and advises a DocumentEventSink, whose Invoke receives each
 * document event by DISPID. For events the map handles, the source element is described by id,
 * class attribute and tag name, then routed to the first matching handler, which runs with that
 * element. A handler answer of S_FALSE cancels the default action through the event's returnValue
 * and the Invoke result. The map is held by pointer, so it must outlive the connection until
 * Disconnect.
 */
#include "browser/dhtml_events_win.h"

#include <memory>

#include "base/wide_win.h"
#include "browser/com_text_win.h"

using Microsoft::WRL::ComPtr;

namespace verev::browser {

// The sink is its own COM object: the document may keep it after we disconnect,
// so it lives by its count and only forgets the map.
class DocumentEventSink final : public IDispatch {
 public:
  explicit DocumentEventSink(const DhtmlEventMap& map) : map_(&map) {}
  DocumentEventSink(const DocumentEventSink&) = delete;
  DocumentEventSink& operator=(const DocumentEventSink&) = delete;
  virtual ~DocumentEventSink() = default;

  // Called by Disconnect; afterwards Invoke ignores every event, even if the document still calls
  // the sink.
  void Forget() { map_ = nullptr; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The events interface is answered with the same IDispatch pointer, since its methods arrive
    // through Invoke.
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != __uuidof(HTMLDocumentEvents2)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&count_);
    // The count owns the object.
    if (left == 0) std::unique_ptr<DocumentEventSink>{this};
    return static_cast<ULONG>(left);
  }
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
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                                   UINT*) override {
    // Unhandled DISPIDs return before any COM call, and malformed calls are ignored with S_OK
    // rather than reported.
    if (!map_ || !map_->Handles(id) || !params || params->cArgs < 1 || !params->rgvarg) return S_OK;
    // HTMLDocumentEvents2 methods take the event object as their only argument.
    const VARIANT& arg = params->rgvarg[params->cArgs - 1];
    // DISPPARAMS keeps arguments last-first, so rgvarg[cArgs - 1] is the first. It must be a
    // non-null IDispatch that also gives IHTMLEventObj.
    if (V_VT(&arg) != VT_DISPATCH || !V_DISPATCH(&arg)) return S_OK;
    ComPtr<IHTMLEventObj> event;
    if (FAILED(V_DISPATCH(&arg)->QueryInterface(IID_PPV_ARGS(&event)))) return S_OK;
    bool cancelled = false;
    const HRESULT hr = RouteDhtmlEvent(*map_, id, event.Get(), cancelled);
    // The result is filled only on cancel and only when the caller passed one; it mirrors the
    // returnValue set by RouteDhtmlEvent.
    if (cancelled && result) {
      VariantInit(result);
      V_VT(result) = VT_BOOL;
      V_BOOL(result) = VARIANT_FALSE;
    }
    return hr;
  }

 private:
  LONG count_ = 1;
  const DhtmlEventMap* map_;
};

namespace {

// Reads one string property through a member-function pointer. A failed read gives an empty
// string, the same as a missing attribute.
u16 ReadText(IHTMLElement* element, HRESULT (STDMETHODCALLTYPE IHTMLElement::*get)(BSTR*)) {
  UniqueBstr text;
  if (FAILED((element->*get)(text.Receive()))) return {};
  return AsU16(text.str());
}

}  // namespace

ElementInfo DescribeElement(IHTMLElement* element) {
  // A null element is described by three empty strings, which only AnyElement rows can match.
  if (!element) return {};
  return {ReadText(element, &IHTMLElement::get_id), ReadText(element, &IHTMLElement::get_className),
          ReadText(element, &IHTMLElement::get_tagName)};
}

HRESULT RouteDhtmlEvent(const DhtmlEventMap& map, DISPID id, IHTMLEventObj* event, bool& cancelled) noexcept {
  // Reset first, so cancelled is false on every early return.
  cancelled = false;
  if (!event) return E_POINTER;
  try {
    ComPtr<IHTMLElement> source;
    // An event without a source element runs no handler and is not an error.
    if (FAILED(event->get_srcElement(&source)) || !source) return S_OK;
    const DhtmlHandler* handler = map.Route(id, DescribeElement(source.Get()));
    // Either no row matched or the matched handler is empty.
    if (!handler || !*handler) return S_OK;
    const HRESULT hr = (*handler)(source.Get());
    // Example: a handler returning S_FALSE (1) sets returnValue to false, sets cancelled and
    // reports S_OK. A handler returning 0 or a failure code has that value returned as is.
    if (CancelsDefaultAction(hr)) {
      UniqueVariant no;
      V_VT(no.get()) = VT_BOOL;
      V_BOOL(no.get()) = VARIANT_FALSE;
      event->put_returnValue(no.ref());
      cancelled = true;
      return S_OK;
    }
    return hr;
  } catch (...) {
    // Exceptions from the handler or the element reads become E_FAIL, so nothing escapes this
    // noexcept function.
    return E_FAIL;
  }
}

DhtmlEventConnection::DhtmlEventConnection() = default;

DhtmlEventConnection::~DhtmlEventConnection() { Disconnect(); }

HRESULT DhtmlEventConnection::Connect(IHTMLDocument2* document, const DhtmlEventMap& map) {
  // Dropping any earlier connection first makes a second Connect replace the first. It also leaves
  // the object unconnected on every early return below.
  Disconnect();
  if (!document) return E_POINTER;
  if (map.empty()) return S_FALSE;  // nothing to route: keep the page unhooked
  ComPtr<IConnectionPointContainer> points;
  HRESULT hr = document->QueryInterface(IID_PPV_ARGS(&points));
  if (SUCCEEDED(hr)) hr = points->FindConnectionPoint(__uuidof(HTMLDocumentEvents2), &point_);
  if (FAILED(hr)) return hr;
  // The sink starts at a count of 1, which sink_ takes over.
  auto owned = std::make_unique<DocumentEventSink>(map);
  *sink_.GetAddressOf() = owned.release();  // not Attach: see BrowserSite::Make
  hr = point_->Advise(sink_.Get(), &cookie_);
  // A failed Advise releases the connection point and the sink again.
  if (FAILED(hr)) Disconnect();
  return hr;
}

void DhtmlEventConnection::Disconnect() {
  // Unadvise comes first, then Forget. A document that still holds the sink afterwards finds it
  // answering nothing, so the map is never read once disconnected. A second call finds nothing
  // left and does nothing.
  if (point_) point_->Unadvise(cookie_);
  point_.Reset();
  cookie_ = 0;
  if (sink_) sink_->Forget();
  sink_.Reset();
}

}  // namespace verev::browser
