/*
 * Table tests for event routing. RuleMatches is checked against one sample element, and
 * FirstMatchingRule against a five-row list where row order decides. The tests also cover EventMap
 * routing with its handler calls, and the handler-result check. Each case carries a description
 * that is streamed into the failure message, so a failing row names itself.
 */
#include "browser/dhtml_events.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace verev::browser {
namespace {

// Tables hold plain pointers: arrays of aggregates with std::u16string members trip
// GCC 12's maybe-uninitialized warning.
struct Element {
  const char16_t* id;
  const char16_t* className;
  const char16_t* tagName;
  // Builds a fresh ElementInfo for each call, so the tables themselves hold only pointers.
  ElementInfo info() const { return {id, className, tagName}; }
};

TEST(RuleMatches, SelectsBySourceElement) {
  // One element with an id, a two-word class attribute and an upper-case tag, reused by most
  // cases.
  constexpr Element div{u"panel", u"drag area", u"DIV"};
  constexpr int32_t down = kDispidOnMouseDown;
  struct Case {
    const char* what;
    int32_t ruleEvent;
    SelectBy by;
    const char16_t* name;
    int32_t event;
    Element element;
    bool want;
  };
  // Each row gives the rule's event, selector and name, then the fired event, the element and the
  // expected match. The last three rows pin that a nameless Id, Class or Tag row matches nothing,
  // even an element whose attribute is also empty.
  const Case cases[] = {
      {"tag ignores case", down, SelectBy::Tag, u"div", down, div, true},
      {"tag ignores case the other way", down, SelectBy::Tag, u"Div", down, {u"", u"", u"div"}, true},
      {"other tag", down, SelectBy::Tag, u"td", down, div, false},
      {"tag is not a prefix", down, SelectBy::Tag, u"di", down, div, false},
      {"class is the whole attribute", down, SelectBy::Class, u"drag area", down, div, true},
      {"one of several classes is not enough", down, SelectBy::Class, u"drag", down, div, false},
      {"class is case-sensitive", down, SelectBy::Class, u"Drag Area", down, div, false},
      {"id exact", down, SelectBy::Id, u"panel", down, div, true},
      {"id is case-sensitive", down, SelectBy::Id, u"Panel", down, div, false},
      {"other event", kDispidOnClick, SelectBy::Tag, u"div", down, div, false},
      {"any element", down, SelectBy::AnyElement, u"", down, div, true},
      {"any element still needs the event", down, SelectBy::AnyElement, u"", kDispidOnMouseMove, div, false},
      {"nameless class row vs classless element", down, SelectBy::Class, u"", down, {u"x", u"", u"A"}, false},
      {"nameless id row vs element without id", down, SelectBy::Id, u"", down, {u"", u"c", u"A"}, false},
      {"nameless tag row", down, SelectBy::Tag, u"", down, {u"", u"", u""}, false},
  };
  for (const auto& c : cases) {
    const EventRule rule{c.ruleEvent, c.by, c.name};
    EXPECT_EQ(RuleMatches(rule, c.event, c.element.info()), c.want) << c.what;
  }
}

TEST(FirstMatchingRule, FirstRowWinsAndMissesAreReported) {
  // Row order matters here. The catch-all is last, so it only takes mouse-downs no earlier row
  // claimed. The class row sits before the td row.
  const std::vector<EventRule> rules = {
      {kDispidOnClick, SelectBy::Id, u"ok"},
      {kDispidOnMouseDown, SelectBy::Tag, u"body"},
      {kDispidOnMouseDown, SelectBy::Class, u"handle"},
      {kDispidOnMouseDown, SelectBy::Tag, u"td"},
      {kDispidOnMouseDown, SelectBy::AnyElement, u""},
  };
  struct Case {
    const char* what;
    int32_t dispid;
    Element element;
    std::optional<std::size_t> want;
  };
  // Trace for a TD with class "handle": row 0 is a click row and row 1 wants tag body, so row 2's
  // class match wins and row 3 is never reached. With class "handles", row 2 fails its
  // whole-attribute compare and row 3 matches on td.
  const Case cases[] = {
      {"body by tag", kDispidOnMouseDown, {u"", u"", u"BODY"}, 1},
      {"class row before the later tag row", kDispidOnMouseDown, {u"", u"handle", u"TD"}, 2},
      {"tag row when the class differs", kDispidOnMouseDown, {u"", u"handles", u"td"}, 3},
      {"catch-all last", kDispidOnMouseDown, {u"", u"", u"SPAN"}, 4},
      {"click on ok", kDispidOnClick, {u"ok", u"", u"BUTTON"}, 0},
      {"click elsewhere", kDispidOnClick, {u"cancel", u"", u"BUTTON"}, std::nullopt},
      {"unlisted event", kDispidOnKeyDown, {u"ok", u"handle", u"BODY"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstMatchingRule(rules, c.dispid, c.element.info()), c.want) << c.what;
  // An empty rule list reports no match.
  EXPECT_EQ(FirstMatchingRule({}, kDispidOnClick, {u"ok", u"", u"A"}), std::nullopt);
}

TEST(EventMap, RoutesToTheHandlerOfTheFirstMatchingRowOnly) {
  std::string ran;
  EventMap<std::function<int32_t()>> map;
  // Both rows match a mouse-down on a DIV. Each handler appends its name to ran, so the final
  // string shows which handler ran for each routing.
  map.Add({kDispidOnMouseDown, SelectBy::Tag, u"div"}, [&] { ran += "div;"; return kEventCancelDefault; })
      .Add({kDispidOnMouseDown, SelectBy::AnyElement, u""}, [&] { ran += "any;"; return kEventProceed; });

  // DIV hits the tag row first, so only the div handler runs, and its S_FALSE value cancels.
  const auto* first = map.Route(kDispidOnMouseDown, {u"", u"", u"DIV"});
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CancelsDefaultAction((*first)()));
  // P fails the tag row and falls to the catch-all, whose S_OK value lets the default action
  // proceed.
  const auto* second = map.Route(kDispidOnMouseDown, {u"", u"", u"P"});
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(CancelsDefaultAction((*second)()));
  // Each Route call led to exactly one handler: two routings, two names.
  EXPECT_EQ(ran, "div;any;");

  // Handles looks only at DISPIDs and agrees with Route here, since no row listens for clicks.
  EXPECT_EQ(map.Route(kDispidOnClick, {u"", u"", u"DIV"}), nullptr);
  EXPECT_TRUE(map.Handles(kDispidOnMouseDown));
  EXPECT_FALSE(map.Handles(kDispidOnClick));
  EXPECT_FALSE(map.empty());
  EXPECT_TRUE(EventMap<int>().empty());
}

TEST(CancelsDefaultAction, OnlySFalseCancels) {
  struct Case { int32_t hr; bool want; };
  // Only 1 cancels. 2 is another non-negative value, and 0x80004001 is a failure code that is
  // negative as int32_t.
  const Case cases[] = {{kEventProceed, false}, {kEventCancelDefault, true}, {2, false},
                        {static_cast<int32_t>(0x80004001u), false}};
  for (const auto& c : cases) EXPECT_EQ(CancelsDefaultAction(c.hr), c.want) << "hr " << c.hr;
}

}  // namespace
}  // namespace verev::browser
