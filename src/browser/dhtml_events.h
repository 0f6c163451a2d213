// Routing of page element events to handlers of a hosted page's dialog.
//
// A dialog lists rows "event E on elements selected by S runs handler H". An event
// is matched against the rows on its source element only (no walk up the tree):
// the first matching row wins and only its handler runs. Element ids and class
// attributes are author-chosen names and compare exactly, the class attribute as a
// whole ("btn big" is not "btn"); tag names are HTML's own and compare without
// regard to case, since the engine may report them in either case.
//
// Handlers answer an HRESULT-like value: S_FALSE (1) cancels the element's default
// action (text selection on drag, the context menu); anything else lets it proceed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/text.h"

namespace verev::browser {

// The standard DISPIDs of HTML element events (the engine's own numbering).
inline constexpr int32_t kDispidOnClick = -600;
inline constexpr int32_t kDispidOnDblClick = -601;
inline constexpr int32_t kDispidOnKeyDown = -602;
inline constexpr int32_t kDispidOnKeyPress = -603;
inline constexpr int32_t kDispidOnKeyUp = -604;
inline constexpr int32_t kDispidOnMouseDown = -605;
inline constexpr int32_t kDispidOnMouseMove = -606;
inline constexpr int32_t kDispidOnMouseUp = -607;

// Handler results, with the values of S_OK and S_FALSE.
inline constexpr int32_t kEventProceed = 0;
inline constexpr int32_t kEventCancelDefault = 1;

// True when a handler's result asks to cancel the element's default action.
bool CancelsDefaultAction(int32_t handlerResult);

enum class SelectBy { Id, Class, Tag, AnyElement };

struct EventRule {
  int32_t dispid = 0;
  SelectBy by = SelectBy::AnyElement;
  u16 name;  // element id, class attribute or tag name; unused for AnyElement
};

// What the router needs to know about an event's source element.
struct ElementInfo {
  u16 id;
  u16 className;
  u16 tagName;
};

// A row whose name is empty selects nothing (except AnyElement): an element
// without an id or class attribute must not match a row that forgot its name.
bool RuleMatches(const EventRule& rule, int32_t dispid, const ElementInfo& element);

std::optional<std::size_t> FirstMatchingRule(std::span<const EventRule> rules, int32_t dispid,
                                             const ElementInfo& element);

// Rules with their handlers, in the order they were added.
template <class Handler>
class EventMap {
 public:
  EventMap& Add(EventRule rule, Handler handler) {
    rules_.push_back(std::move(rule));
    handlers_.push_back(std::move(handler));
    return *this;
  }

  // The handler of the first row that matches, or null when none does.
  const Handler* Route(int32_t dispid, const ElementInfo& element) const {
    const auto row = FirstMatchingRule(rules_, dispid, element);
    return row ? &handlers_[*row] : nullptr;
  }

  // Whether any row listens for this event, so that a caller can skip the work of
  // describing the source element for events nobody handles.
  bool Handles(int32_t dispid) const {
    for (const auto& rule : rules_) {
      if (rule.dispid == dispid) return true;
    }
    return false;
  }

  bool empty() const { return rules_.empty(); }

 private:
  std::vector<EventRule> rules_;
  std::vector<Handler> handlers_;
};

}  // namespace verev::browser
