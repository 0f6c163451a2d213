// C-vtable stand-ins for the page objects (see dhtml_fakes_testing_win.h). Compiled with
// CINTERFACE so that the interfaces are plain structs of function pointers.
#define CINTERFACE
#define COBJMACROS
#include <windows.h>
#include <mshtml.h>

#include <memory>
#include <string>
#include <vector>

#include "browser/dhtml_fakes_testing_win.h"

namespace verev::browser::fakes {
namespace {

// HTMLDocumentEvents2, spelled out: libuuid does not carry it.
const IID kDocumentEvents2 = {0x3050f613, 0x98b5, 0x11cf, {0xbb, 0x82, 0x00, 0xaa, 0x00, 0xbd, 0xce, 0x0b}};

// Every fake starts with its interface pointer, so the interface is the object.
template <class Vtbl>
struct Obj {
  // The vtable is shared by all objects of one kind and lives in their Page.
  Vtbl* lpVtbl;
  // Starts at 1 for the Page's own ownership; OutstandingReferences counts only the references
  // above it.
  LONG refs = 1;
  // Lets the container find the page's connection point; elements and events get it in MakeEvent.
  Page* page = nullptr;
};

// Every Obj has the same layout up to refs, since lpVtbl is a single pointer whatever its type, so
// any object's count can be reached through Obj<void>.
template <class T>
ULONG STDMETHODCALLTYPE AddRefOf(T* self) {
  return static_cast<ULONG>(InterlockedIncrement(&reinterpret_cast<Obj<void>*>(self)->refs));
}
// Only decrements: nothing is freed when the count reaches zero, because every object stays owned
// by its Page until DestroyPage.
template <class T>
ULONG STDMETHODCALLTYPE ReleaseOf(T* self) {
  return static_cast<ULONG>(InterlockedDecrement(&reinterpret_cast<Obj<void>*>(self)->refs));
}

struct Element : Obj<IHTMLElementVtbl> {
  std::wstring id, className, tagName;
};
// The element that get_srcElement hands out, plus a record of put_returnValue calls.
struct Event : Obj<IHTMLEventObjVtbl> {
  Element* source = nullptr;
  int returnCalls = 0;
  bool returnFalse = false;
};
// `sink` holds the reference obtained in Advise until Unadvise or DestroyPage releases it; the
// counters let tests check how many times each was called.
struct ConnectionPoint : Obj<IConnectionPointVtbl> {
  IDispatch* sink = nullptr;
  int advises = 0, unadvises = 0;
};
struct Container : Obj<IConnectionPointContainerVtbl> {};
struct FakeDocument : Obj<IHTMLDocument2Vtbl> {};

}  // namespace

// One Page owns every object. Elements and events sit behind unique_ptr, so their addresses stay
// fixed as the vectors grow, and the pointers already given to routing code remain valid.
struct Page {
  IHTMLElementVtbl elementVtbl{};
  IHTMLEventObjVtbl eventVtbl{};
  IConnectionPointVtbl pointVtbl{};
  IConnectionPointContainerVtbl containerVtbl{};
  IHTMLDocument2Vtbl documentVtbl{};
  FakeDocument document;
  Container container;
  ConnectionPoint point;
  std::vector<std::unique_ptr<Element>> elements;
  std::vector<std::unique_ptr<Event>> events;
};

namespace {

// Shared by every QueryInterface and by get_srcElement: adds a reference and hands out the object
// itself, since its first member is the interface pointer.
HRESULT Hand(void* obj, void** out) {
  reinterpret_cast<Obj<void>*>(obj)->refs++;
  *out = obj;
  return S_OK;
}

// The caller owns the returned BSTR. An empty field gives a zero-length BSTR rather than null.
HRESULT BSTRCopy(const std::wstring& s, BSTR* out) {
  *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// IUnknown, IDispatch and IHTMLElement all resolve to the same pointer, so an identity comparison
// on the element holds.
HRESULT STDMETHODCALLTYPE ElementQI(IHTMLElement* self, REFIID iid, void** out) {
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLElement)) {
    return Hand(self, out);
  }
  return E_NOINTERFACE;
}
HRESULT STDMETHODCALLTYPE ElementId(IHTMLElement* self, BSTR* out) {
  return BSTRCopy(reinterpret_cast<Element*>(self)->id, out);
}
HRESULT STDMETHODCALLTYPE ElementClass(IHTMLElement* self, BSTR* out) {
  return BSTRCopy(reinterpret_cast<Element*>(self)->className, out);
}
HRESULT STDMETHODCALLTYPE ElementTag(IHTMLElement* self, BSTR* out) {
  return BSTRCopy(reinterpret_cast<Element*>(self)->tagName, out);
}

HRESULT STDMETHODCALLTYPE EventQI(IHTMLEventObj* self, REFIID iid, void** out) {
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLEventObj)) {
    return Hand(self, out);
  }
  return E_NOINTERFACE;
}
// The source is handed out with a reference that the caller must release; otherwise
// OutstandingReferences reports it.
HRESULT STDMETHODCALLTYPE EventSource(IHTMLEventObj* self, IHTMLElement** out) {
  Element* source = reinterpret_cast<Event*>(self)->source;
  return Hand(source, reinterpret_cast<void**>(out));
}
// Each call is counted, and returnFalse reflects only the latest value, so a true written after a
// false clears the flag.
HRESULT STDMETHODCALLTYPE EventReturnValue(IHTMLEventObj* self, VARIANT v) {
  auto* event = reinterpret_cast<Event*>(self);
  ++event->returnCalls;
  event->returnFalse = V_VT(&v) == VT_BOOL && V_BOOL(&v) == VARIANT_FALSE;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE PointQI(IConnectionPoint* self, REFIID iid, void** out) {
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPoint)) return Hand(self, out);
  return E_NOINTERFACE;
}
// The sink is asked for the HTMLDocumentEvents2 interface, and one that does not answer it is
// refused with CONNECT_E_CANNOTCONNECT. The reference from that query is kept as point->sink, and
// every Advise hands out the same cookie.
HRESULT STDMETHODCALLTYPE PointAdvise(IConnectionPoint* self, IUnknown* sink, DWORD* cookie) {
  auto* point = reinterpret_cast<ConnectionPoint*>(self);
  IDispatch* dispatch = nullptr;
  if (FAILED(IUnknown_QueryInterface(sink, kDocumentEvents2, reinterpret_cast<void**>(&dispatch)))) {
    return CONNECT_E_CANNOTCONNECT;
  }
  point->sink = dispatch;
  ++point->advises;
  *cookie = 42;
  return S_OK;
}
// Only Advise's cookie is accepted, and only while a sink is held, so a second Unadvise fails with
// CONNECT_E_NOCONNECTION and leaves the count unchanged.
HRESULT STDMETHODCALLTYPE PointUnadvise(IConnectionPoint* self, DWORD cookie) {
  auto* point = reinterpret_cast<ConnectionPoint*>(self);
  if (cookie != 42 || !point->sink) return CONNECT_E_NOCONNECTION;
  IDispatch_Release(point->sink);
  point->sink = nullptr;
  ++point->unadvises;
  return S_OK;
}

HRESULT STDMETHODCALLTYPE ContainerQI(IConnectionPointContainer* self, REFIID iid, void** out) {
  *out = nullptr;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPointContainer)) return Hand(self, out);
  return E_NOINTERFACE;
}
// Only the document events interface has a connection point, and it is the page's single
// ConnectionPoint, handed out with a reference.
HRESULT STDMETHODCALLTYPE ContainerFind(IConnectionPointContainer* self, REFIID iid, IConnectionPoint** out) {
  *out = nullptr;
  if (!IsEqualIID(iid, kDocumentEvents2)) return CONNECT_E_NOCONNECTION;
  return Hand(&reinterpret_cast<Container*>(self)->page->point, reinterpret_cast<void**>(out));
}

// The container is a separate object, so the pointer returned for IConnectionPointContainer
// differs from the document pointer it was asked on.
HRESULT STDMETHODCALLTYPE DocumentQI(IHTMLDocument2* self, REFIID iid, void** out) {
  *out = nullptr;
  Page* page = reinterpret_cast<FakeDocument*>(self)->page;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IHTMLDocument2)) {
    return Hand(self, out);
  }
  if (IsEqualIID(iid, IID_IConnectionPointContainer)) return Hand(&page->container, out);
  return E_NOINTERFACE;
}

}  // namespace

// The vtables are value-initialized, so every slot not assigned here stays null. The embedded
// objects get their vtable and page pointer here, while elements and events get theirs in
// MakeEvent. The caller owns the result and must free it with DestroyPage.
Page* CreatePage() {
  auto page = std::make_unique<Page>();
  page->elementVtbl.QueryInterface = ElementQI;
  page->elementVtbl.AddRef = AddRefOf<IHTMLElement>;
  page->elementVtbl.Release = ReleaseOf<IHTMLElement>;
  page->elementVtbl.get_id = ElementId;
  page->elementVtbl.get_className = ElementClass;
  page->elementVtbl.get_tagName = ElementTag;
  page->eventVtbl.QueryInterface = EventQI;
  page->eventVtbl.AddRef = AddRefOf<IHTMLEventObj>;
  page->eventVtbl.Release = ReleaseOf<IHTMLEventObj>;
  page->eventVtbl.get_srcElement = EventSource;
  page->eventVtbl.put_returnValue = EventReturnValue;
  page->pointVtbl.QueryInterface = PointQI;
  page->pointVtbl.AddRef = AddRefOf<IConnectionPoint>;
  page->pointVtbl.Release = ReleaseOf<IConnectionPoint>;
  page->pointVtbl.Advise = PointAdvise;
  page->pointVtbl.Unadvise = PointUnadvise;
  page->containerVtbl.QueryInterface = ContainerQI;
  page->containerVtbl.AddRef = AddRefOf<IConnectionPointContainer>;
  page->containerVtbl.Release = ReleaseOf<IConnectionPointContainer>;
  page->containerVtbl.FindConnectionPoint = ContainerFind;
  page->documentVtbl.QueryInterface = DocumentQI;
  page->documentVtbl.AddRef = AddRefOf<IHTMLDocument2>;
  page->documentVtbl.Release = ReleaseOf<IHTMLDocument2>;
  page->document.lpVtbl = &page->documentVtbl;
  page->container.lpVtbl = &page->containerVtbl;
  page->point.lpVtbl = &page->pointVtbl;
  page->document.page = page->container.page = page->point.page = page.get();
  return page.release();
}

// A sink still advised, because the connection never unadvised, is released before the page and
// all its objects are freed; a null page is accepted.
void DestroyPage(Page* page) {
  std::unique_ptr<Page> owned(page);
  if (owned && owned->point.sink) IDispatch_Release(owned->point.sink);
}

void* Document(Page* page) { return &page->document; }
void* AdvisedSink(Page* page) { return page->point.sink; }
int Advises(Page* page) { return page->point.advises; }
int Unadvises(Page* page) { return page->point.unadvises; }

// Each call adds a new element and event, both owned by the page and both at the page's single
// reference. The returned event is the IHTMLEventObj* whose get_srcElement yields this element.
void* MakeEvent(Page* page, const wchar_t* id, const wchar_t* className, const wchar_t* tagName) {
  auto element = std::make_unique<Element>();
  element->lpVtbl = &page->elementVtbl;
  element->page = page;
  element->id = id;
  element->className = className;
  element->tagName = tagName;
  auto event = std::make_unique<Event>();
  event->lpVtbl = &page->eventVtbl;
  event->page = page;
  event->source = element.get();
  page->elements.push_back(std::move(element));
  page->events.push_back(std::move(event));
  return page->events.back().get();
}

// These three read the most recently made event only; with no event yet they answer null, false
// and 0.
void* LastElement(Page* page) { return page->elements.empty() ? nullptr : page->elements.back().get(); }
bool ReturnValueSetFalse(Page* page) { return !page->events.empty() && page->events.back()->returnFalse; }
int ReturnValueCalls(Page* page) { return page->events.empty() ? 0 : page->events.back()->returnCalls; }

// Sums refs - 1 over the document, container, connection point and every element and event. For
// example, one element handed out by get_srcElement and never released gives 1, and 0 means every
// handed-out reference was returned.
long OutstandingReferences(Page* page) {
  long extra = (page->document.refs - 1) + (page->container.refs - 1) + (page->point.refs - 1);
  for (const auto& e : page->elements) extra += e->refs - 1;
  for (const auto& e : page->events) extra += e->refs - 1;
  return extra;
}

}  // namespace verev::browser::fakes
