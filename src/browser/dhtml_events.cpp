/*
 * Matches one event against routing rows. A row needs the same DISPID and, unless it selects any
 * element, a non-empty name. That name must equal the element's id or whole class attribute, or
 * its tag name ignoring case. The index of the first matching row is returned.
 */
#include "browser/dhtml_events.h"

namespace verev::browser {

bool CancelsDefaultAction(int32_t handlerResult) { return handlerResult == kEventCancelDefault; }

bool RuleMatches(const EventRule& rule, int32_t dispid, const ElementInfo& element) {
  if (rule.dispid != dispid) return false;
  switch (rule.by) {
    case SelectBy::AnyElement:
      return true;
    case SelectBy::Id:
      return !rule.name.empty() && rule.name == element.id;
    case SelectBy::Class:
      return !rule.name.empty() && rule.name == element.className;
    case SelectBy::Tag:
      return !rule.name.empty() && EqualsNoCase(rule.name, element.tagName);
  }
  // Reached only for a SelectBy value outside the listed ones.
  return false;
}

std::optional<std::size_t> FirstMatchingRule(std::span<const EventRule> rules, int32_t dispid,
                                             const ElementInfo& element) {
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (RuleMatches(rules[i], dispid, element)) return i;
  }
  return std::nullopt;
}

}  // namespace verev::browser
