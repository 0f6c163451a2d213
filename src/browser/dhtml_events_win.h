// Page element events routed to a dialog's DHTML event map.
//
// One sink on the document's HTMLDocumentEvents2 connection point sees every
// mouse and key event that bubbles up to the document, with the event object as
// its argument. The source element of the event is described (id, class, tag) and
// matched against the map (browser/event_map.h); the first matching row's handler
// runs, and a handler answering S_FALSE sets the event's return value to false,
// which cancels the element's default action. Events that do not bubble (focus,
// blur) do not reach the document and so cannot be routed this way.
#pragma once

#include <windows.h>
#include <mshtml.h>
#include <wrl/client.h>

#include <functional>

#include "browser/dhtml_events.h"

namespace verev::browser {

using DhtmlHandler = std::function<HRESULT(IHTMLElement* element)>;
using DhtmlEventMap = EventMap<DhtmlHandler>;

// What the router knows of an element; empty fields when the element cannot tell.
ElementInfo DescribeElement(IHTMLElement* element);

// Runs the handler for one event, given its event object. S_OK when a handler ran
// or none matched; the handler's failure otherwise. `cancelled` tells whether the
// default action was cancelled. Never throws.
HRESULT RouteDhtmlEvent(const DhtmlEventMap& map, DISPID id, IHTMLEventObj* event, bool& cancelled) noexcept;

class DocumentEventSink;

// One document's connection. The map must outlive the connection; Disconnect (or
// the destructor) stops all routing even if the page still holds the sink.
class DhtmlEventConnection {
 public:
  DhtmlEventConnection();
  ~DhtmlEventConnection();
  DhtmlEventConnection(const DhtmlEventConnection&) = delete;
  DhtmlEventConnection& operator=(const DhtmlEventConnection&) = delete;

  HRESULT Connect(IHTMLDocument2* document, const DhtmlEventMap& map);
  void Disconnect();
  bool connected() const { return point_ != nullptr; }

 private:
  Microsoft::WRL::ComPtr<DocumentEventSink> sink_;
  Microsoft::WRL::ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

}  // namespace verev::browser
