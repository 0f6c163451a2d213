// The container driven through the real WebBrowser control. Under Wine the control
// has no HTML engine: navigation requests and BeforeNavigate2 / NavigateError work,
// NavigateComplete2 / DocumentComplete never come, so these tests assert on the
// former and only check that the latter's absence is survived.
// winsock2.h must come before windows.h, which the host headers include.
#include "browser/browser_testing_win.h"

#include <exdispid.h>
#include <idispids.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "browser/browser_host_win.h"

namespace verev::browser {
namespace {

using Microsoft::WRL::ComPtr;
using testing::LocalListener;
using fw::OleScope;
using testing::PlainWindow;
using testing::PumpFor;
using testing::PumpUntil;

std::string Narrow(const std::wstring& w) {
  std::string out;
  for (wchar_t c : w) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

struct Recorder : BrowserClient {
  struct Event {
    std::string kind;
    std::wstring url;
    long status = 0;
  };
  std::vector<Event> events;
  bool cancelNavigation = false;
  bool cancelError = true;
  int contextMenus = 0;

  void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) override {
    events.push_back({"before", url});
    if (cancelNavigation) cancel = true;
  }
  void OnNavigateComplete2(IDispatch*, const std::wstring& url) override { events.push_back({"complete", url}); }
  void OnDocumentComplete(IDispatch*, const std::wstring& url) override { events.push_back({"document", url}); }
  void OnNavigateError(IDispatch*, const std::wstring& url, const std::wstring&, long status, bool& cancel) override {
    events.push_back({"error", url, status});
    if (cancelError) cancel = true;
  }
  void OnTitleChange(const std::wstring& title) override { events.push_back({"title", title}); }
  HRESULT ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override {
    ++contextMenus;
    return S_OK;
  }

  int Count(const std::string& kind) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind;
    return n;
  }
  const Event* First(const std::string& kind) const {
    for (const auto& e : events) {
      if (e.kind == kind) return &e;
    }
    return nullptr;
  }
};

class BrowserHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole.ok());
    ASSERT_NE(window.hwnd(), nullptr);
    ASSERT_EQ(BrowserSite::LiveCount(), 0) << "a site leaked from an earlier test";
    ASSERT_EQ(host.Create(window.hwnd(), window.client(), client), S_OK);
  }
  void TearDown() override {
    host.Destroy();
    EXPECT_EQ(BrowserSite::LiveCount(), 0);
  }

  OleScope ole;
  PlainWindow window{480, 360};
  Recorder client;
  BrowserHost host;
};

TEST_F(BrowserHostTest, CreatesTheControlInPlaceInsideTheContainer) {
  ASSERT_TRUE(host.created());
  ASSERT_NE(host.site(), nullptr);
  EXPECT_TRUE(host.site()->inPlaceActive());
  const HWND control = host.ControlWindow();
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(IsChild(window.hwnd(), control));
  RECT rc{};
  GetWindowRect(control, &rc);
  const RECT area = window.client();
  EXPECT_EQ(rc.right - rc.left, area.right - area.left);
  EXPECT_EQ(rc.bottom - rc.top, area.bottom - area.top);
  EXPECT_TRUE(client.events.empty()) << "first event: " << client.events.front().kind;
}

TEST_F(BrowserHostTest, AmbientQueriesGoToTheSiteDispatchNotToTheEventsSink) {
  // The control asks the site's IDispatch for ambient properties while it is set
  // up; none of those calls may look like a browser event to the client.
  PumpFor(200);
  const auto& asked = host.site()->ambientQueries();
  bool sawOfflineOrSilent = false;
  for (DISPID id : asked) sawOfflineOrSilent |= id == DISPID_AMBIENT_OFFLINEIFNOTCONNECTED || id == DISPID_AMBIENT_SILENT;
  EXPECT_TRUE(sawOfflineOrSilent) << asked.size() << " ambient queries";
  EXPECT_TRUE(client.events.empty());

  ComPtr<IUnknown> siteIdentity, sinkIdentity;
  ASSERT_EQ(host.site()->QueryInterface(IID_IUnknown, &siteIdentity), S_OK);
  ASSERT_EQ(host.site()->EventSink()->QueryInterface(IID_IUnknown, &sinkIdentity), S_OK);
  EXPECT_NE(siteIdentity.Get(), sinkIdentity.Get());
}

TEST_F(BrowserHostTest, CommandAddressReachesBeforeNavigate2SynchronouslyWithTheExactAddress) {
  client.cancelNavigation = true;
  const std::wstring urls[] = {
      L"app://loadgame|S12\u670d-\u53cc\u7ebf\u300b\u4e8c\u533a-player7|http://127.0.0.1:9/game?a=1&b=%20",
      L"app://exitgame",
      L"app:xxminimize",
  };
  for (const auto& url : urls) {
    client.events.clear();
    EXPECT_EQ(host.Navigate(url), S_OK) << Narrow(url);
    // No message was pumped: the event must already have come.
    ASSERT_EQ(client.Count("before"), 1) << Narrow(url);
    EXPECT_EQ(client.First("before")->url, url);
  }
  // A later address, let through: once it has been requested, an event of the
  // cancelled navigations would have come before. (Nothing was pumped between
  // them, so whatever they caused is still queued.)
  LocalListener server;
  const std::wstring later = server.Url(L"/later.htm");
  client.cancelNavigation = false;
  ASSERT_EQ(host.Navigate(later), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return server.requests() > 0; }, 10000)) << "the later address was not requested";
  std::vector<std::string> earlier;  // what came of the cancelled ones
  for (const auto& e : client.events)
    if (e.url != later) earlier.push_back(e.kind);
  EXPECT_EQ(earlier, std::vector<std::string>{"before"});
}

TEST_F(BrowserHostTest, CancelInBeforeNavigate2KeepsTheRequestOffTheNetwork) {
  struct Case {
    bool cancel;
    int wantRequests;
  };
  for (const Case c : {Case{true, 0}, Case{false, 1}}) {
    LocalListener server;
    ASSERT_GT(server.port(), 0);
    client.events.clear();
    client.cancelNavigation = c.cancel;
    const std::wstring url = server.Url(L"/page.htm");
    ASSERT_EQ(host.Navigate(url), S_OK);
    // After an earlier navigation of the control the event may come a moment later.
    ASSERT_TRUE(PumpUntil([&] { return client.Count("before") > 0; }, 5000));
    ASSERT_EQ(client.Count("before"), 1);
    EXPECT_EQ(client.First("before")->url, url);
    int markers = 0;
    if (c.wantRequests > 0) {
      EXPECT_TRUE(PumpUntil([&] { return server.requests() > 0; }, 10000)) << "cancel " << c.cancel;
      EXPECT_EQ(server.firstRequestLine(), "GET /page.htm HTTP/1.1");
      PumpUntil([&] { return client.Count("error") > 0; }, 5000);
    } else {
      // A later navigation to the same server, let through: once it has arrived, a
      // request for the cancelled page would have arrived before it.
      client.cancelNavigation = false;
      ASSERT_EQ(host.Navigate(server.Url(L"/later.htm")), S_OK);
      EXPECT_TRUE(PumpUntil([&] { return server.requests() > 0; }, 10000)) << "the later page was not requested";
      EXPECT_EQ(server.firstRequestLine(), "GET /later.htm HTTP/1.1");
      markers = 1;
    }
    EXPECT_EQ(server.requests(), c.wantRequests + markers) << "cancel " << c.cancel;
  }
}

TEST_F(BrowserHostTest, RefusedAddressRaisesNavigateErrorWhichTheClientCancels) {
  LocalListener closed(/*listen=*/false);
  ASSERT_GT(closed.port(), 0);
  const std::wstring url = closed.Url(L"/login");
  ASSERT_EQ(host.Navigate(url), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return client.Count("error") > 0; }, 15000)) << "no NavigateError";
  const auto* error = client.First("error");
  EXPECT_EQ(error->url, url);
  EXPECT_NE(error->status, 0);
  EXPECT_EQ(client.Count("before"), 1);
  // After the cancelled error the control stays put: nothing else arrives before
  // a later address has been requested.
  LocalListener server;
  const std::wstring later = server.Url(L"/later.htm");
  ASSERT_EQ(host.Navigate(later), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return server.requests() > 0; }, 10000)) << "the later address was not requested";
  int errors = 0, completions = 0;
  for (const auto& e : client.events) {
    errors += e.url == url && e.kind == "error";
    completions += e.url == url && e.kind == "complete";
  }
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(completions, 0);
}

TEST_F(BrowserHostTest, SilentModeAndRefreshReachTheControl) {
  VARIANT_BOOL silent = 0x5555;
  ASSERT_EQ(host.SetSilent(true), S_OK);
  ASSERT_EQ(host.browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE);
  ASSERT_EQ(host.SetSilent(false), S_OK);
  ASSERT_EQ(host.browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_FALSE);
  // Refresh with nothing loaded must neither fail hard nor start a navigation of its own.
  const HRESULT hr = host.Refresh();
  EXPECT_TRUE(SUCCEEDED(hr) || hr == E_FAIL || hr == E_NOTIMPL) << std::hex << hr;
  PumpFor(200);
  EXPECT_EQ(client.Count("before"), 0);
}

TEST_F(BrowserHostTest, WithoutADocumentTheAccessorsAnswerNull) {
  client.cancelNavigation = false;
  LocalListener closed(false);
  host.Navigate(closed.Url(L"/x"));
  PumpUntil([&] { return client.Count("error") > 0; }, 15000);
  if (host.Document()) GTEST_SKIP() << "this control renders pages";
  EXPECT_EQ(host.Body(), nullptr);
}

TEST_F(BrowserHostTest, TeardownLeavesOnlyOurOwnReferenceOnTheSite) {
  // Exercise the connection point and the in-place machinery before tearing down.
  client.cancelNavigation = true;
  host.Navigate(L"app://exitgame");
  ComPtr<BrowserSite> kept = host.site();
  host.Destroy();
  EXPECT_FALSE(host.created());
  EXPECT_EQ(host.site(), nullptr);
  EXPECT_FALSE(kept->inPlaceActive());
  EXPECT_EQ(kept->client(), nullptr);
  // AddRef/Release answer the new count: ours is the only one left.
  EXPECT_EQ(kept->AddRef(), 2u);
  EXPECT_EQ(kept->Release(), 1u);
  EXPECT_EQ(BrowserSite::LiveCount(), 1);
  kept.Reset();
  EXPECT_EQ(BrowserSite::LiveCount(), 0);
}

TEST_F(BrowserHostTest, HostTornDownWithItsWindowAlreadyGone) {
  // A window may be destroyed before its host object; teardown must still hold.
  client.cancelNavigation = true;
  host.Navigate(L"app://exitgame");
  DestroyWindow(window.hwnd());
  host.Destroy();
  EXPECT_EQ(BrowserSite::LiveCount(), 0);
}

TEST_F(BrowserHostTest, SiteForwardsHostQuestionsToTheClientUntilDisconnected) {
  ComPtr<IDocHostUIHandler> handler;
  ASSERT_EQ(host.site()->QueryInterface(IID_IDocHostUIHandler, &handler), S_OK);
  POINT pt{1, 2};
  EXPECT_EQ(handler->ShowContextMenu(0, &pt, nullptr, nullptr), S_OK);
  EXPECT_EQ(client.contextMenus, 1);
  ComPtr<IDocHostShowUI> showUi;
  EXPECT_EQ(host.site()->QueryInterface(__uuidof(IDocHostShowUI), &showUi), E_NOINTERFACE)
      << "the plain site leaves message boxes to the control";

  // Identity: every interface of the site answers the same IUnknown.
  ComPtr<IUnknown> a, b;
  ASSERT_EQ(handler->QueryInterface(IID_IUnknown, &a), S_OK);
  ASSERT_EQ(host.site()->ClientSite()->QueryInterface(IID_IUnknown, &b), S_OK);
  EXPECT_EQ(a.Get(), b.Get());

  ComPtr<BrowserSite> kept = host.site();
  host.Destroy();
  EXPECT_EQ(handler->ShowContextMenu(0, &pt, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(client.contextMenus, 1);
}

}  // namespace
}  // namespace verev::browser
