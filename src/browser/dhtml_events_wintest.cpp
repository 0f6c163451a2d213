// Page element event routing against stand-in page objects (dhtml_fakes_testing_win.h):
// the control under Wine never loads a document, so these are the only way to
// drive the document sink, the source element's description and the cancelling
// of default actions.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/dhtml_events_win.h"
#include "browser/dhtml_fakes_testing_win.h"

namespace verev::browser {
namespace {

using Microsoft::WRL::ComPtr;

// Lets unique_ptr free a page through DestroyPage, which also releases any sink the connection
// point still holds.
struct PageDeleter {
  void operator()(fakes::Page* p) const { fakes::DestroyPage(p); }
};

// Every test gets a fresh page and the same four-row map, so the counters and reference totals
// read in each test start from zero.
class DhtmlEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Row order matters because the first matching row wins. Both click rows by id and by class
    // match an element with id "ok" and class "btn", and the id row, being earlier, is the one
    // that runs.
    map.Add({kDispidOnMouseDown, SelectBy::Tag, u"div"}, Record("drag", kEventCancelDefault))
        .Add({kDispidOnClick, SelectBy::Id, u"ok"}, Record("ok", kEventProceed))
        .Add({kDispidOnClick, SelectBy::Class, u"btn"}, Record("btn", static_cast<HRESULT>(E_FAIL)))
        .Add({kDispidOnClick, SelectBy::Tag, u"A"}, Record("link", kEventCancelDefault));
  }

  // The handler records which row ran and the element it received, then returns the given answer;
  // the cases expect kEventCancelDefault rows to cancel and kEventProceed rows not to.
  DhtmlHandler Record(std::string name, HRESULT answer) {
    return [this, name, answer](IHTMLElement* element) {
      ran.push_back(name);
      elements.push_back(element);
      return answer;
    };
  }

  // Each call adds a new element and event to the page, so LastElement and the ReturnValue queries
  // always describe this event.
  IHTMLEventObj* Event(const wchar_t* id, const wchar_t* cls, const wchar_t* tag) {
    return static_cast<IHTMLEventObj*>(fakes::MakeEvent(page.get(), id, cls, tag));
  }

  // Declared first among the data members, so it is destroyed last, after the map and the recorded
  // element pointers.
  std::unique_ptr<fakes::Page, PageDeleter> page{fakes::CreatePage()};
  DhtmlEventMap map;
  std::vector<std::string> ran;
  std::vector<IHTMLElement*> elements;
};

// The final check shows that DescribeElement released every reference it took on the element while
// reading its three fields.
TEST_F(DhtmlEventsTest, DescribesTheSourceElement) {
  Event(L"panel", L"drag area", L"DIV");
  const ElementInfo info = DescribeElement(static_cast<IHTMLElement*>(fakes::LastElement(page.get())));
  EXPECT_EQ(info.id, u"panel");
  EXPECT_EQ(info.className, u"drag area");
  EXPECT_EQ(info.tagName, u"DIV");
  const ElementInfo none = DescribeElement(nullptr);
  EXPECT_TRUE(none.id.empty() && none.className.empty() && none.tagName.empty());
  EXPECT_EQ(fakes::OutstandingReferences(page.get()), 0);
}

TEST_F(DhtmlEventsTest, RoutesToTheFirstMatchingRowAndCancelsOnSFalse) {
  struct Case {
    const char* what;
    DISPID id;
    const wchar_t* elementId;
    const wchar_t* cls;
    const wchar_t* tag;
    const char* wantRan;  // "" when no handler should run
    HRESULT wantHr;
    bool wantCancelled;
  };
  // "tag row ignores case" matches the row written as "A" against the tag "a". "class row" matches
  // by class only, because the id "cancel" has no row, and it returns the handler's E_FAIL without
  // cancelling. "unlisted event" has no onmouseup row at all.
  const Case cases[] = {
      {"drag on a div", kDispidOnMouseDown, L"", L"", L"DIV", "drag", S_OK, true},
      {"drag on a span", kDispidOnMouseDown, L"", L"", L"SPAN", "", S_OK, false},
      {"id row before class row", kDispidOnClick, L"ok", L"btn", L"BUTTON", "ok", S_OK, false},
      {"class row", kDispidOnClick, L"cancel", L"btn", L"BUTTON", "btn", E_FAIL, false},
      {"tag row ignores case", kDispidOnClick, L"", L"", L"a", "link", S_OK, true},
      {"unlisted event", kDispidOnMouseUp, L"ok", L"btn", L"DIV", "", S_OK, false},
  };
  for (const auto& c : cases) {
    ran.clear();
    elements.clear();
    IHTMLEventObj* event = Event(c.elementId, c.cls, c.tag);
    // Starting from the opposite of the expected value proves that RouteDhtmlEvent writes
    // `cancelled` in both outcomes, not just when it cancels.
    bool cancelled = !c.wantCancelled;
    EXPECT_EQ(RouteDhtmlEvent(map, c.id, event, cancelled), c.wantHr) << c.what;
    EXPECT_EQ(cancelled, c.wantCancelled) << c.what;
    EXPECT_EQ(fakes::ReturnValueSetFalse(page.get()), c.wantCancelled) << c.what;
    // put_returnValue is called exactly once for a cancelled event and never otherwise, so a
    // proceeding handler leaves the page's return value untouched.
    EXPECT_EQ(fakes::ReturnValueCalls(page.get()), c.wantCancelled ? 1 : 0) << c.what;
    if (*c.wantRan) {
      ASSERT_EQ(ran, std::vector<std::string>{c.wantRan}) << c.what;
      EXPECT_EQ(elements[0], fakes::LastElement(page.get())) << "the handler gets the source element";
    } else {
      EXPECT_TRUE(ran.empty()) << c.what;
    }
  }
  EXPECT_EQ(fakes::OutstandingReferences(page.get()), 0);
}

// The row matches any element on click, so the throwing handler runs for the P element, and
// routing turns the exception into E_FAIL with `cancelled` reset to false.
TEST_F(DhtmlEventsTest, AThrowingHandlerFailsTheEventWithoutEscaping) {
  DhtmlEventMap throwing;
  throwing.Add({kDispidOnClick, SelectBy::AnyElement, u""}, [](IHTMLElement*) -> HRESULT {
    throw std::runtime_error("handler failed");
  });
  bool cancelled = true;
  EXPECT_EQ(RouteDhtmlEvent(throwing, kDispidOnClick, Event(L"", L"", L"P"), cancelled), E_FAIL);
  EXPECT_FALSE(cancelled);
  // A null event object is refused with E_POINTER before the map is consulted.
  EXPECT_EQ(RouteDhtmlEvent(throwing, kDispidOnClick, nullptr, cancelled), E_POINTER);
  EXPECT_EQ(fakes::OutstandingReferences(page.get()), 0);
}

TEST_F(DhtmlEventsTest, TheDocumentSinkRoutesUntilDisconnected) {
  auto* document = static_cast<IHTMLDocument2*>(fakes::Document(page.get()));
  DhtmlEventConnection connection;
  ASSERT_EQ(connection.Connect(document, map), S_OK);
  EXPECT_TRUE(connection.connected());
  EXPECT_EQ(fakes::Advises(page.get()), 1);
  // The page hands out the IDispatch the connection point obtained in Advise; this ComPtr adds a
  // reference of its own, so the test can keep calling the sink after Disconnect.
  ComPtr<IDispatch> sink = static_cast<IDispatch*>(fakes::AdvisedSink(page.get()));
  ASSERT_NE(sink, nullptr);

  VARIANT arg;
  VariantInit(&arg);
  V_VT(&arg) = VT_DISPATCH;
  // The event is passed the way the document passes it, as the single VT_DISPATCH argument of
  // Invoke.
  V_DISPATCH(&arg) = reinterpret_cast<IDispatch*>(Event(L"", L"", L"div"));
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(sink->Invoke(kDispidOnMouseDown, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(ran, std::vector<std::string>{"drag"});
  // Besides put_returnValue, the sink also returns the cancel as a VT_BOOL false in the Invoke
  // result.
  EXPECT_EQ(V_VT(&result), VT_BOOL);
  EXPECT_EQ(V_BOOL(&result), VARIANT_FALSE);
  EXPECT_TRUE(fakes::ReturnValueSetFalse(page.get()));

  // An argument that is not an event object is ignored.
  VARIANT number;
  VariantInit(&number);
  V_VT(&number) = VT_I4;
  DISPPARAMS wrong{&number, nullptr, 1, 0};
  // A non-object argument still answers S_OK, and the unchanged count of runs shows that no
  // handler saw it.
  EXPECT_EQ(sink->Invoke(kDispidOnMouseDown, IID_NULL, 0, DISPATCH_METHOD, &wrong, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ran.size(), 1u);

  // Disconnect unadvises exactly once, which makes the connection point release the reference it
  // held on the sink.
  connection.Disconnect();
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(fakes::Unadvises(page.get()), 1);
  // A page that still calls the sink after we let go reaches no handler.
  EXPECT_EQ(sink->Invoke(kDispidOnMouseDown, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(ran.size(), 1u);
  // Reset returns the count that Release reported, so 0 shows that neither the connection nor the
  // page kept a reference to the sink.
  EXPECT_EQ(sink.Reset(), 0u) << "the sink is freed with the last reference";
  EXPECT_EQ(fakes::OutstandingReferences(page.get()), 0);
}

// An empty map gives S_FALSE and no Advise on the page; a null document gives E_POINTER even
// though the map has rows.
TEST_F(DhtmlEventsTest, AnEmptyMapLeavesThePageUnhooked) {
  DhtmlEventConnection connection;
  EXPECT_EQ(connection.Connect(static_cast<IHTMLDocument2*>(fakes::Document(page.get())), DhtmlEventMap()), S_FALSE);
  EXPECT_FALSE(connection.connected());
  EXPECT_EQ(fakes::Advises(page.get()), 0);
  EXPECT_EQ(connection.Connect(nullptr, map), E_POINTER);
}

}  // namespace
}  // namespace verev::browser
