// The container side of the WebBrowser control: one reference-counted site object.
//
// The control talks to its host through half a dozen interfaces (client site,
// in-place site and frame, document host UI handler, ambient-property dispatch).
// They are small forwarding classes that share this object's one count and one
// identity, so the control can hand any of them back and forth and the count still
// tells whether it let go of the site. The browser events sink is a separate COM
// identity (its own IUnknown and IDispatch): the control also sends ambient-property
// queries (DISPID_AMBIENT_OFFLINEIFNOTCONNECTED, DISPID_AMBIENT_SILENT) to the
// site's IDispatch, which must not be mistaken for events. The sink still counts on
// this object, so the site lives until the connection point lets go of it.
//
// The site does not own the control; BrowserHost (browser_host_win.h) does, and
// drives creation and teardown in a fixed order. When the host is torn down it
// disconnects the client, so a control that keeps a stray reference can no longer
// reach a destroyed window.
#pragma once

#include <windows.h>
#include <exdisp.h>
#include <mshtmhst.h>
#include <wrl/client.h>

#include <memory>
#include <vector>

#include "browser/browser_client_win.h"

namespace verev::browser {

// What every interface of the site forwards its IUnknown methods to.
class SiteUnknown {
 public:
  virtual HRESULT QueryInterface(REFIID iid, void** out) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~SiteUnknown() = default;
};

// Base of the forwarding classes: one COM interface whose IUnknown is the site's.
template <class Interface>
class SiteInterface : public Interface {
 public:
  explicit SiteInterface(SiteUnknown& owner) : owner_(owner) {}
  SiteInterface(const SiteInterface&) = delete;
  SiteInterface& operator=(const SiteInterface&) = delete;
  virtual ~SiteInterface() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override { return owner_.QueryInterface(iid, out); }
  ULONG STDMETHODCALLTYPE AddRef() override { return owner_.AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return owner_.Release(); }

 protected:
  SiteUnknown& owner_;
};

class BrowserSite : public SiteUnknown {
 public:
  // Creates a site of type T (BrowserSite or a derived site) with a count of 1,
  // owned by the returned pointer.
  template <class T = BrowserSite>
  static Microsoft::WRL::ComPtr<T> Make(HWND container, BrowserClient& client) {
    auto owned = std::make_unique<T>(container, client);
    Microsoft::WRL::ComPtr<T> site;
    // Not Attach: mingw-w64's ComPtr::Attach adds a reference (the real one does
    // not), which would keep every site alive for good.
    *site.GetAddressOf() = owned.release();
    return site;
  }

  // Public only for Make; the last Release destroys the object.
  BrowserSite(HWND container, BrowserClient& client);
  virtual ~BrowserSite();
  BrowserSite(const BrowserSite&) = delete;
  BrowserSite& operator=(const BrowserSite&) = delete;

  HRESULT QueryInterface(REFIID iid, void** out) final;
  ULONG AddRef() final;
  ULONG Release() final;

  IOleClientSite* ClientSite();
  IDispatch* EventSink();

  HWND container() const { return container_; }
  // Null after Disconnect: late calls from the control are then answered alone.
  BrowserClient* client() const { return client_; }
  void Disconnect() { client_ = nullptr; }

  const RECT& rect() const { return rect_; }
  void SetRect(const RECT& rect) { rect_ = rect; }
  bool inPlaceActive() const { return inPlaceActive_; }
  void SetInPlaceActive(bool active) { inPlaceActive_ = active; }

  // The ambient properties the control asked for, in order (for diagnostics and tests).
  const std::vector<DISPID>& ambientQueries() const { return ambientQueries_; }
  void NoteAmbientQuery(DISPID id);

  // Sites alive in this process: lets a test see that teardown released every one.
  static long LiveCount();

 protected:
  // Interface lookup hook: a derived site answers its extra interfaces here and
  // leaves the rest to the base. Returns the interface pointer, not yet AddRef'd.
  virtual void* LookupInterface(REFIID iid);

 private:
  struct Interfaces;

  LONG count_ = 1;
  HWND container_;
  BrowserClient* client_;
  RECT rect_{};
  bool inPlaceActive_ = false;
  std::vector<DISPID> ambientQueries_;
  std::unique_ptr<Interfaces> interfaces_;
};

}  // namespace verev::browser
