// DWebBrowserEvents2 argument decoding, with the argument shapes the control uses
// and with malformed ones that must reach no client method.
#include <exdispid.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "browser/browser_events_win.h"
#include "browser/com_text_win.h"

namespace verev::browser {
namespace {

// A BrowserClient that logs which handler ran and keeps its last arguments; frame starts non-null,
// so a call that passes a null frame is visible.
struct Calls : BrowserClient {
  std::vector<std::string> log;
  std::wstring url, target, title;
  long status = 0;
  IDispatch* frame = reinterpret_cast<IDispatch*>(0xdeadbeef);
  // When true, the error and before-navigate handlers set cancel, which WithCancel then writes
  // back through the flag pointer.
  bool setCancel = true;
  // Makes Note throw, to check that DispatchBrowserEvent turns the exception into E_FAIL.
  bool throwInHandler = false;

  void OnBeforeNavigate2(IDispatch* f, const std::wstring& u, bool& cancel) override {
    Note("before", f, u);
    if (setCancel) cancel = true;
  }
  void OnNavigateComplete2(IDispatch* f, const std::wstring& u) override { Note("complete", f, u); }
  void OnDocumentComplete(IDispatch* f, const std::wstring& u) override { Note("document", f, u); }
  void OnNavigateError(IDispatch* f, const std::wstring& u, const std::wstring& t, long s, bool& cancel) override {
    Note("error", f, u);
    target = t;
    status = s;
    if (setCancel) cancel = true;
  }
  void OnTitleChange(const std::wstring& t) override {
    log.push_back("title");
    title = t;
  }
  // Throws before logging, so a failed handler leaves log empty.
  void Note(const char* what, IDispatch* f, const std::wstring& u) {
    if (throwInHandler) throw std::runtime_error("handler failed");
    log.push_back(what);
    frame = f;
    url = u;
  }
};

// Arguments are given in the event's declared order; DISPPARAMS wants them reversed.
struct Args {
  std::vector<VARIANT> reversed;
  DISPPARAMS params{};
  // DISPPARAMS takes the arguments last-first: for {frame, url}, rgvarg[0] is url and rgvarg[1] is
  // frame. params points into reversed, so an Args must stay where it was built.
  explicit Args(std::vector<VARIANT> inOrder) : reversed(inOrder.rbegin(), inOrder.rend()) {
    params.rgvarg = reversed.data();
    params.cArgs = static_cast<UINT>(reversed.size());
  }
};

// The builders own nothing: the BSTRs belong to UniqueBstr fields and the references point at test
// variables, so no VariantClear is done.
VARIANT Empty() {
  VARIANT v;
  VariantInit(&v);
  return v;
}
VARIANT Disp(IDispatch* d) {
  VARIANT v = Empty();
  V_VT(&v) = VT_DISPATCH;
  V_DISPATCH(&v) = d;
  return v;
}
VARIANT Str(BSTR b) {
  VARIANT v = Empty();
  V_VT(&v) = VT_BSTR;
  V_BSTR(&v) = b;
  return v;
}
// The by-reference wrapper the control uses for most arguments; EventArgs unwraps exactly one
// level of it.
VARIANT Ref(VARIANT* inner) {
  VARIANT v = Empty();
  V_VT(&v) = VT_BYREF | VT_VARIANT;
  V_VARIANTREF(&v) = inner;
  return v;
}
// The Cancel shape: a VARIANT_BOOL pointer that the decoder writes back through.
VARIANT BoolRef(VARIANT_BOOL* flag) {
  VARIANT v = Empty();
  V_VT(&v) = VT_BYREF | VT_BOOL;
  V_BOOLREF(&v) = flag;
  return v;
}
VARIANT I4(long n) {
  VARIANT v = Empty();
  V_VT(&v) = VT_I4;
  V_I4(&v) = n;
  return v;
}

class BrowserEventsTest : public ::testing::Test {
 protected:
  // These fields outlive every Args built from them, since the variants hold raw pointers to them.
  UniqueBstr url{L"app://loadgame|S1\u670d-a-b|http://127.0.0.1/g"};
  UniqueBstr frameName{L"_top"};
  VARIANT urlValue = Str(url.get());
  VARIANT targetValue = Str(frameName.get());
  VARIANT statusValue = I4(static_cast<long>(0x800C0005));
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Calls calls;
};

TEST_F(BrowserEventsTest, BeforeNavigate2PassesTheAddressAndTakesBackCancel) {
  // Seven arguments in BeforeNavigate2 order; only frame, address and Cancel are read, so the rest
  // may be empty.
  Args a({Disp(nullptr), Ref(&urlValue), Empty(), Empty(), Empty(), Empty(), BoolRef(&cancel)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_BEFORENAVIGATE2, &a.params), S_OK);
  ASSERT_EQ(calls.log, std::vector<std::string>{"before"});
  EXPECT_EQ(calls.url, url.str());
  // A null VT_DISPATCH is passed on as a null frame, replacing the non-null start value.
  EXPECT_EQ(calls.frame, nullptr);
  EXPECT_EQ(cancel, VARIANT_TRUE);
}

TEST_F(BrowserEventsTest, AnUntouchedCancelFlagIsLeftAsTheControlSentIt) {
  calls.setCancel = false;
  // The value 1 is neither VARIANT_TRUE nor VARIANT_FALSE. It reads as true, and because the
  // handler leaves cancel unchanged, WithCancel writes nothing and 1 stays 1.
  for (VARIANT_BOOL start : {VARIANT_FALSE, VARIANT_TRUE, static_cast<VARIANT_BOOL>(1)}) {
    cancel = start;
    Args a({Disp(nullptr), Ref(&urlValue), Ref(&targetValue), Ref(&statusValue), BoolRef(&cancel)});
    EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_NAVIGATEERROR, &a.params), S_OK);
    EXPECT_EQ(cancel, start) << "started as " << start;
  }
}

TEST_F(BrowserEventsTest, NavigateErrorPassesTargetAndStatus) {
  // A status wrapped by reference must decode to the same long as a plain one.
  VARIANT statusByRef = Ref(&statusValue);
  Args a({Disp(nullptr), Ref(&urlValue), Ref(&targetValue), statusByRef, BoolRef(&cancel)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_NAVIGATEERROR, &a.params), S_OK);
  ASSERT_EQ(calls.log, std::vector<std::string>{"error"});
  EXPECT_EQ(calls.url, url.str());
  EXPECT_EQ(calls.target, L"_top");
  EXPECT_EQ(calls.status, static_cast<long>(0x800C0005));
  EXPECT_EQ(cancel, VARIANT_TRUE);

  // The top-level frame comes with an empty target.
  VARIANT none = Empty();
  // The empty target decodes to nullopt and reaches the handler as an empty string through
  // value_or.
  Args b({Disp(nullptr), Ref(&urlValue), Ref(&none), Ref(&statusValue), BoolRef(&cancel)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_NAVIGATEERROR, &b.params), S_OK);
  EXPECT_EQ(calls.target, L"");
}

TEST_F(BrowserEventsTest, CompletionEventsAndTitle) {
  Args complete({Disp(nullptr), Ref(&urlValue)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_NAVIGATECOMPLETE2, &complete.params), S_OK);
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_DOCUMENTCOMPLETE, &complete.params), S_OK);
  UniqueBstr title(L"\u767b\u5f55");
  Args titled({Str(title.get())});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_TITLECHANGE, &titled.params), S_OK);
  EXPECT_EQ(calls.log, (std::vector<std::string>{"complete", "document", "title"}));
  EXPECT_EQ(calls.url, url.str());
  EXPECT_EQ(calls.title, L"\u767b\u5f55");

  // A null BSTR is an empty address, not a crash.
  VARIANT nullUrl = Str(nullptr);
  // Copy maps a null BSTR to an empty string.
  Args empty({Disp(nullptr), Ref(&nullUrl)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_NAVIGATECOMPLETE2, &empty.params), S_OK);
  EXPECT_EQ(calls.url, L"");
}

TEST_F(BrowserEventsTest, MalformedArgumentsReachNoHandler) {
  VARIANT number = I4(7);
  struct Case {
    const char* what;
    DISPID id;
    std::vector<VARIANT> args;
    HRESULT want;
  };
  // Each case fails one check: Has counts the arguments, then the typed readers reject the
  // argument. A null Ref makes Value return null, so Text gives nullopt.
  const Case cases[] = {
      {"too few arguments", DISPID_BEFORENAVIGATE2, {Disp(nullptr), Ref(&urlValue), BoolRef(&cancel)},
       DISP_E_BADPARAMCOUNT},
      {"address is a number", DISPID_BEFORENAVIGATE2,
       {Disp(nullptr), Ref(&number), Empty(), Empty(), Empty(), Empty(), BoolRef(&cancel)}, DISP_E_TYPEMISMATCH},
      {"cancel not by reference", DISPID_BEFORENAVIGATE2,
       {Disp(nullptr), Ref(&urlValue), Empty(), Empty(), Empty(), Empty(), I4(0)}, DISP_E_TYPEMISMATCH},
      {"cancel null pointer", DISPID_NAVIGATEERROR,
       {Disp(nullptr), Ref(&urlValue), Empty(), Ref(&statusValue), BoolRef(nullptr)}, DISP_E_TYPEMISMATCH},
      {"frame is a string", DISPID_NAVIGATECOMPLETE2, {Ref(&urlValue), Ref(&urlValue)}, DISP_E_TYPEMISMATCH},
      {"status missing", DISPID_NAVIGATEERROR, {Disp(nullptr), Ref(&urlValue), Empty(), Empty(), BoolRef(&cancel)},
       DISP_E_TYPEMISMATCH},
      {"null reference to the address", DISPID_DOCUMENTCOMPLETE, {Disp(nullptr), Ref(nullptr)}, DISP_E_TYPEMISMATCH},
      {"title without arguments", DISPID_TITLECHANGE, {}, DISP_E_BADPARAMCOUNT},
  };
  for (const auto& c : cases) {
    Args a(c.args);
    // Reset before each case, so a handler that ran and set cancel would show up.
    cancel = VARIANT_FALSE;
    EXPECT_EQ(DispatchBrowserEvent(calls, c.id, &a.params), c.want) << c.what;
    EXPECT_TRUE(calls.log.empty()) << c.what;
    EXPECT_EQ(cancel, VARIANT_FALSE) << c.what;
  }
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_BEFORENAVIGATE2, nullptr), E_POINTER);
  // cArgs claims 7 but rgvarg is null; Has rejects this before any element is read.
  DISPPARAMS noArray{nullptr, nullptr, 7, 0};
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_BEFORENAVIGATE2, &noArray), DISP_E_BADPARAMCOUNT);
  EXPECT_TRUE(calls.log.empty());
}

TEST_F(BrowserEventsTest, UnknownEventsAreIgnoredAndHandlerExceptionsStayInside) {
  // A DISPID that Route does not handle takes the default branch and returns S_OK without calling
  // the client.
  Args progress({I4(10), I4(100)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_PROGRESSCHANGE, &progress.params), S_OK);
  EXPECT_TRUE(calls.log.empty());

  calls.throwInHandler = true;
  Args a({Disp(nullptr), Ref(&urlValue), Empty(), Empty(), Empty(), Empty(), BoolRef(&cancel)});
  EXPECT_EQ(DispatchBrowserEvent(calls, DISPID_BEFORENAVIGATE2, &a.params), E_FAIL);
  // The handler threw before WithCancel could write, so the flag stays as it was sent.
  EXPECT_EQ(cancel, VARIANT_FALSE);
}

}  // namespace
}  // namespace verev::browser
