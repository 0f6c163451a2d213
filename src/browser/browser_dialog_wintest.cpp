// BrowserDialog on the login page template, with the real WebBrowser control. The
// control under Wine has no HTML engine: navigation requests, BeforeNavigate2 and
// NavigateError are real; completed navigations never happen, so the body scroll
// and page element events can only be checked for surviving their absence here.
#include "browser/browser_testing_win.h"  // winsock2.h before windows.h

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "browser/browser_dialog_win.h"
#include "fw/message_loop_win.h"
#include "res/resource.h"

namespace verev::browser {
namespace {

using Microsoft::WRL::ComPtr;
using testing::LocalListener;
using fw::OleScope;
using testing::PumpFor;
using testing::PumpUntil;

// A BrowserDialog on the login template that records the events it sees; the overrides below fill
// the public fields and the tests read them back.
class TestPageDialog : public BrowserDialog {
 public:
  TestPageDialog() : BrowserDialog(IDD_LOGIN) {}

  std::vector<std::wstring> before;
  std::vector<std::wstring> errors;
  // Runs parallel to errors: it holds the cancel value the base OnNavigateError left for each
  // error.
  std::vector<bool> errorCancelled;
  // When true, BeforeNavigate2 cancels any address starting with app:, as the login page does for
  // its commands.
  bool cancelCommands = true;
  // Off by default so that the base ShowMessage and ShowHelp (S_FALSE) are exercised; when on, the
  // arguments are captured and S_OK is returned.
  bool overrideShowUi = false;
  std::wstring messageText, messageCaption, helpFile;
  DWORD messageType = 0, helpContext = 0;
  UINT helpCommand = 0;
  int oks = 0;

  void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) override {
    before.push_back(url);
    if (cancelCommands && url.rfind(L"app:", 0) == 0) cancel = true;
  }
  void OnNavigateError(IDispatch* frame, const std::wstring& url, const std::wstring& target, long status,
                       bool& cancel) override {
    // The base runs first, so errorCancelled records what BrowserDialog itself decided.
    BrowserDialog::OnNavigateError(frame, url, target, status, cancel);
    errors.push_back(url);
    errorCancelled.push_back(cancel);
  }
  HRESULT ShowMessage(HWND hwnd, LPOLESTR text, LPOLESTR caption, DWORD type, LPOLESTR file, DWORD context,
                      LRESULT* result) override {
    if (!overrideShowUi) return BrowserDialog::ShowMessage(hwnd, text, caption, type, file, context, result);
    messageText = text;
    messageCaption = caption;
    messageType = type;
    helpFile = file;
    helpContext = context;
    *result = IDOK;
    return S_OK;
  }
  HRESULT ShowHelp(HWND hwnd, LPOLESTR file, UINT command, DWORD data, POINT mouse, IDispatch* hit) override {
    if (!overrideShowUi) return BrowserDialog::ShowHelp(hwnd, file, command, data, mouse, hit);
    helpFile = file;
    helpCommand = command;
    return S_OK;
  }
  // Lets a test drive the completion path that the control never fires under Wine.
  void CallCompletion(IDispatch* frame, const std::wstring& url) { OnNavigateComplete2(frame, url); }
};

// Handles what is queued for this thread as the application's loop does, with its
// PreTranslateMessage step (bounded, should something keep posting).
void PumpThroughTheLoop() {
  MSG queued;
  int quitCode = 0;
  // The loop stops when the queue is empty, when PumpOne returns false, or after 1000 messages, so
  // a window that keeps posting cannot hang the test.
  for (int i = 0; i < 1000 && PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE); ++i)
    if (!fw::MessageLoop::PumpOne(quitCode)) break;
}

class BrowserDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole.ok());
    // No site may exist before a test starts, so each LiveCount check below counts only that
    // test's sites.
    ASSERT_EQ(BrowserSite::LiveCount(), 0);
    ASSERT_TRUE(dialog.Create(nullptr));
    ShowWindow(dialog.hwnd(), SW_SHOW);
    // A successful Create does not by itself mean the control exists (see the COM-less test), so
    // the browser pointer is checked separately.
    ASSERT_NE(dialog.browser(), nullptr) << "the control was not created";
  }
  void TearDown() override {
    // Destroying the window must make the control release the site; a remaining count shows a
    // reference kept past destruction.
    dialog.DestroyWindow();
    EXPECT_EQ(BrowserSite::LiveCount(), 0) << "the control kept the site after the dialog was destroyed";
  }

  ComPtr<IDocHostUIHandler> UiHandler() {
    ComPtr<IDocHostUIHandler> handler;
    // The site is reached through QueryInterface, as the control reaches it; a null handler fails
    // the tests that assert on it.
    dialog.host().site()->QueryInterface(IID_IDocHostUIHandler, &handler);
    return handler;
  }

  OleScope ole;
  TestPageDialog dialog;
};

TEST_F(BrowserDialogTest, HostsASilentControlOverTheWholeClientArea) {
  const HWND control = GetDlgItem(dialog.hwnd(), HtmlPageDialog::kBrowserControlId);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(control, dialog.host().ControlWindow());
  RECT client{}, placed{};
  GetClientRect(dialog.hwnd(), &client);
  GetWindowRect(control, &placed);
  // Converts the control's screen rectangle into the dialog's client coordinates; the RECT's two
  // corners are mapped together as two POINTs.
  MapWindowPoints(nullptr, dialog.hwnd(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  EXPECT_EQ(placed.right, client.right);
  EXPECT_EQ(placed.bottom, client.bottom);

  VARIANT_BOOL silent = VARIANT_FALSE;
  ASSERT_EQ(dialog.browser()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE);
  // The dialog's CreateControlSite override is what put a BrowserDialogSite in place.
  EXPECT_NE(dynamic_cast<BrowserDialogSite*>(dialog.host().site()), nullptr);
}

TEST_F(BrowserDialogTest, FollowsTheDialogWhenResized) {
  // SWP_NOMOVE and SWP_NOZORDER leave only the size change for the dialog's layout to follow.
  SetWindowPos(dialog.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
  RECT client{}, placed{};
  GetClientRect(dialog.hwnd(), &client);
  GetWindowRect(dialog.host().ControlWindow(), &placed);
  EXPECT_EQ(placed.right - placed.left, client.right);
  EXPECT_EQ(placed.bottom - placed.top, client.bottom);
}

TEST_F(BrowserDialogTest, AnswersTheHostQuestionsLikeAnApplicationWindow) {
  ComPtr<IDocHostUIHandler> handler = UiHandler();
  ASSERT_NE(handler, nullptr);
  DOCHOSTUIINFO info{};
  info.cbSize = sizeof info;
  // Non-zero starting values mean the expected flags can only come from the host assigning the
  // fields, not adding to what the caller passed.
  info.dwFlags = 0xdeadbeef;
  info.dwDoubleClick = 0xdeadbeef;
  ASSERT_EQ(handler->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, 13u);
  EXPECT_EQ(info.dwDoubleClick, static_cast<DWORD>(DOCHOSTUIDBLCLK_DEFAULT));
  EXPECT_EQ(info.pchHostCss, nullptr);

  POINT pt{5, 5};
  // S_OK means the host handled the menu, so the control shows none.
  EXPECT_EQ(handler->ShowContextMenu(CONTEXT_MENU_DEFAULT, &pt, nullptr, nullptr), S_OK) << "a menu would show";
  EXPECT_EQ(handler->ShowUI(0, nullptr, nullptr, nullptr, nullptr), S_FALSE);
  EXPECT_EQ(handler->TranslateAccelerator(nullptr, nullptr, 0), S_FALSE);
  // The output pointers start non-null so that the checks below show the handler clears them even
  // when it declines.
  IDispatch* external = reinterpret_cast<IDispatch*>(0xdeadbeef);
  EXPECT_EQ(handler->GetExternal(&external), E_NOTIMPL);
  EXPECT_EQ(external, nullptr);
  LPWSTR translated = reinterpret_cast<LPWSTR>(0xdeadbeef);
  EXPECT_EQ(handler->TranslateUrl(0, const_cast<LPWSTR>(L"http://127.0.0.1/"), &translated), S_FALSE);
  EXPECT_EQ(translated, nullptr);
  IDataObject* filtered = reinterpret_cast<IDataObject*>(0xdeadbeef);
  EXPECT_EQ(handler->FilterDataObject(nullptr, &filtered), S_FALSE);
  EXPECT_EQ(filtered, nullptr);
}

TEST_F(BrowserDialogTest, PageMessageBoxesAndHelpGoThroughTheDialog) {
  ComPtr<IDocHostUIHandler> handler = UiHandler();
  ComPtr<IDocHostShowUI> showUi;
  ASSERT_EQ(handler->QueryInterface(__uuidof(IDocHostShowUI), &showUi), S_OK);
  // Both interfaces must report the same IUnknown, as COM identity requires of one object.
  ComPtr<IUnknown> a, b;
  showUi->QueryInterface(IID_IUnknown, &a);
  handler->QueryInterface(IID_IUnknown, &b);
  EXPECT_EQ(a.Get(), b.Get()) << "one object, one identity";

  // The starting result value checks that the default path leaves the out parameter untouched.
  LRESULT result = 0x5555;
  wchar_t text[] = L"\u811a\u672c\u9519\u8bef", caption[] = L"page", file[] = L"help.chm";
  // By default the control shows them itself.
  EXPECT_EQ(showUi->ShowMessage(dialog.hwnd(), text, caption, MB_OK, file, 7, &result), S_FALSE);
  EXPECT_EQ(result, 0x5555);
  EXPECT_EQ(showUi->ShowHelp(dialog.hwnd(), file, HELP_CONTEXT, 0, POINT{}, nullptr), S_FALSE);

  // A dialog that takes them over gets every argument unchanged.
  dialog.overrideShowUi = true;
  EXPECT_EQ(showUi->ShowMessage(dialog.hwnd(), text, caption, MB_OKCANCEL | MB_ICONWARNING, file, 7, &result), S_OK);
  EXPECT_EQ(dialog.messageText, text);
  EXPECT_EQ(dialog.messageCaption, L"page");
  EXPECT_EQ(dialog.messageType, static_cast<DWORD>(MB_OKCANCEL | MB_ICONWARNING));
  EXPECT_EQ(dialog.helpFile, L"help.chm");
  EXPECT_EQ(dialog.helpContext, 7u);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(showUi->ShowHelp(dialog.hwnd(), file, HELP_FINDER, 0, POINT{}, nullptr), S_OK);
  EXPECT_EQ(dialog.helpCommand, static_cast<UINT>(HELP_FINDER));
}

TEST_F(BrowserDialogTest, ShowUiOfAnotherOwnerOrAGoneDialogClaimsShown) {
  // The site answers S_OK for an owner that is not a BrowserDialog.
  struct Plain : BrowserClient {} plain;
  // A second site over the fixture's window, with a client that is not a BrowserDialog; LiveCount
  // is 2 while it exists.
  ComPtr<BrowserDialogSite> site = BrowserSite::Make<BrowserDialogSite>(dialog.hwnd(), plain);
  ComPtr<IDocHostShowUI> showUi;
  ASSERT_EQ(site->QueryInterface(__uuidof(IDocHostShowUI), &showUi), S_OK);
  LRESULT result = 0;
  wchar_t text[] = L"x";
  EXPECT_EQ(showUi->ShowMessage(nullptr, text, text, MB_OK, nullptr, 0, &result), S_OK);
  EXPECT_EQ(showUi->ShowHelp(nullptr, nullptr, 0, 0, POINT{}, nullptr), S_OK);
  // After Disconnect the site has no client, so ShowUi takes the same S_OK path as for a foreign
  // owner.
  site->Disconnect();
  EXPECT_EQ(showUi->ShowMessage(nullptr, text, text, MB_OK, nullptr, 0, &result), S_OK);
  showUi.Reset();
  site.Reset();
  // Releasing both references destroys the extra site, leaving only the fixture's.
  EXPECT_EQ(BrowserSite::LiveCount(), 1) << "only the dialog's own site is left";
}

TEST_F(BrowserDialogTest, CommandAddressReachesTheDerivedHandlerAndIsCancelled) {
  // A command address with non-ASCII text and a nested URL; it must reach BeforeNavigate2
  // unchanged.
  const std::wstring url = L"app://loadgame|S3\u670d-\u4e00\u533a-p|http://127.0.0.1:9/game.htm";
  ASSERT_EQ(dialog.Navigate(url), S_OK);
  // BeforeNavigate2 has already been recorded when Navigate returns.
  ASSERT_EQ(dialog.before.size(), 1u);
  EXPECT_EQ(dialog.before[0], url);
  // A later address: once it has been requested, an error for the command would
  // have come before.
  LocalListener server;
  ASSERT_EQ(dialog.Navigate(server.Url(L"/later.htm")), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return server.requests() > 0; }, 10000)) << "the later address was not requested";
  // An empty errors list also passes; the loop only rejects an error that names the command.
  for (const auto& error : dialog.errors) EXPECT_NE(error, url) << "an error for the cancelled command";
}

TEST_F(BrowserDialogTest, UnreachableAddressErrorIsCancelled) {
  // A listener that is not listening gives an unreachable address, which makes the control raise
  // NavigateError.
  LocalListener closed(/*listen=*/false);
  const std::wstring url = closed.Url(L"/games/ef/dlq");
  ASSERT_EQ(dialog.Navigate(url), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return !dialog.errors.empty(); }, 15000)) << "no NavigateError";
  EXPECT_EQ(dialog.errors[0], url);
  EXPECT_TRUE(dialog.errorCancelled[0]);
  // The dialog survives the error and keeps its window.
  EXPECT_TRUE(IsWindow(dialog.hwnd()));
}

TEST_F(BrowserDialogTest, EnterDoesNotCloseTheDialogEscapeDoes) {
  // Posted so that the key passes through the application's loop and its PreTranslateMessage step,
  // as a real key press would.
  ASSERT_TRUE(PostMessageW(dialog.hwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001));
  PumpThroughTheLoop();
  EXPECT_TRUE(IsWindowVisible(dialog.hwnd()));
  // result() is still 0 because OnOK is empty, so Enter neither ends nor hides the dialog.
  EXPECT_EQ(dialog.result(), 0);

  ASSERT_TRUE(PostMessageW(dialog.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0x00010001));
  PumpThroughTheLoop();
  EXPECT_FALSE(IsWindowVisible(dialog.hwnd()));
  // Escape reaches the base cancel handling, which hides the dialog and records IDCANCEL.
  EXPECT_EQ(dialog.result(), IDCANCEL);
}

TEST_F(BrowserDialogTest, CompletionWithoutADocumentLeavesThePageAlone) {
  // Under Wine NavigateComplete2 never comes; drive the handler as the control
  // would, with the top-level frame, and with a frame inside the page.
  dialog.CallCompletion(dialog.browser(), L"http://127.0.0.1:9/a.htm");
  EXPECT_EQ(dialog.currentUrl(), L"http://127.0.0.1:9/a.htm");
  // With no document, OnNavigateComplete returns before touching the body.
  EXPECT_EQ(dialog.document(), nullptr);
  // A null frame is not the top-level browser, so its completion leaves currentUrl as it was.
  dialog.CallCompletion(nullptr, L"http://127.0.0.1:9/frame.htm");
  EXPECT_EQ(dialog.currentUrl(), L"http://127.0.0.1:9/a.htm") << "a frame's completion is not the page's";
}

TEST_F(BrowserDialogTest, DestroyedFromInsideItsOwnNavigationEvent) {
  // Destroys its own window from inside BeforeNavigate2, so the event path must survive the dialog
  // going away beneath it.
  struct SelfClosing : TestPageDialog {
    void OnBeforeNavigate2(IDispatch* frame, const std::wstring& url, bool& cancel) override {
      TestPageDialog::OnBeforeNavigate2(frame, url, cancel);
      DestroyWindow();
    }
  } closing;
  ASSERT_TRUE(closing.Create(nullptr));
  // Two sites: the fixture's dialog and this one.
  ASSERT_EQ(BrowserSite::LiveCount(), 2);
  EXPECT_EQ(closing.Navigate(L"app://exitgame"), S_OK);
  EXPECT_EQ(closing.before.size(), 1u);
  // DestroyWindow ran inside the event and cleared hwnd before Navigate returned.
  EXPECT_EQ(closing.hwnd(), nullptr);
  // Gives pending messages 200 ms to run before the site count is checked.
  PumpFor(200);
  EXPECT_EQ(BrowserSite::LiveCount(), 1) << "only the fixture's dialog keeps a site";
}

TEST_F(BrowserDialogTest, TheDialogCanBeCreatedAgainAfterItWasDestroyed) {
  dialog.DestroyWindow();
  // The site goes away with the window, so re-creating starts from zero.
  EXPECT_EQ(BrowserSite::LiveCount(), 0);
  ASSERT_TRUE(dialog.Create(nullptr));
  ASSERT_NE(dialog.browser(), nullptr);
  // Exactly one site exists, created with the new control.
  EXPECT_EQ(BrowserSite::LiveCount(), 1);
  dialog.before.clear();
  ASSERT_EQ(dialog.Navigate(L"app://exitgame"), S_OK);
  EXPECT_EQ(dialog.before.size(), 1u);
}

// A page dialog run modally that a command address ends from inside the browser
// event, as the login page does for its "exit" command.
class ModalPageDialog : public BrowserDialog {
 public:
  // A private message posted from OnInitDialog; the WM_APP range is reserved for application
  // messages.
  static constexpr UINT kNavigateNow = WM_APP + 1;
  explicit ModalPageDialog(std::wstring url) : BrowserDialog(IDD_LOGIN), url_(std::move(url)) {}
  std::wstring seen;
  bool ranInitDialog = false;

 protected:
  BOOL OnInitDialog() override {
    BrowserDialog::OnInitDialog();
    ranInitDialog = true;
    // Posting defers Navigate until DoModal's loop is running, so EndDialog is called from inside
    // that loop rather than during creation.
    PostMessageW(hwnd(), kNavigateNow, 0, 0);  // navigate once the modal loop runs
    return TRUE;
  }
  // Returning true marks kNavigateNow as handled; every other message goes to the base.
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == kNavigateNow) {
      Navigate(url_);
      result = 0;
      return true;
    }
    return BrowserDialog::OnMessage(msg, wp, lp, result);
  }
  void OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) override {
    seen = url;
    if (url.rfind(L"app:", 0) == 0) {
      cancel = true;
      // Ends with 2 from inside BeforeNavigate2; the test checks that DoModal returns it with the
      // site already released.
      EndDialog(2);
    }
  }
  void OnNavigateError(IDispatch* frame, const std::wstring& url, const std::wstring& target, long status,
                       bool& cancel) override {
    BrowserDialog::OnNavigateError(frame, url, target, status, cancel);
    // Ends with 3 after the base has cancelled the error, so the two cases give distinct results.
    EndDialog(3);
  }

 private:
  std::wstring url_;
};

// Posts WM_QUIT with code 99 when the watchdog fires; the test removes any leftover quit message
// at the end.
void CALLBACK QuitOnTimer(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(99); }

TEST(CDHtmDlgExModal, EndsFromInsideABrowserEvent) {
  OleScope ole;
  ASSERT_TRUE(ole.ok());
  LocalListener closed(/*listen=*/false);
  struct Case {
    std::wstring url;
    INT_PTR want;
  };
  // The first case ends through a command address, the second through a navigation error on an
  // address nothing listens on.
  for (const Case& c : {Case{L"app://exitgame", 2}, Case{closed.Url(L"/dlq"), 3}}) {
    ModalPageDialog dialog(c.url);
    // A watchdog so that a dialog that never ends fails the test instead of hanging it.
    const UINT_PTR watchdog = SetTimer(nullptr, 0, 15000, &QuitOnTimer);
    const INT_PTR result = dialog.DoModal();
    KillTimer(nullptr, watchdog);
    EXPECT_TRUE(dialog.ranInitDialog);
    EXPECT_EQ(result, c.want);
    EXPECT_EQ(dialog.seen, c.url);
    EXPECT_EQ(BrowserSite::LiveCount(), 0) << "DoModal returned with the control still holding the site";
  }
  // Removes any WM_QUIT the watchdog posted so it cannot reach later tests.
  MSG drain;
  while (PeekMessageW(&drain, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
}

TEST(CDHtmDlgExWithoutCom, ADialogWithoutAControlStillWorksAsADialog) {
  // On a thread where COM was never initialised the control cannot be created:
  // the dialog must still open and close, and page operations must fail cleanly.
  bool opened = false, hasBrowser = true;
  HRESULT navigate = S_OK, refresh = S_OK;
  long liveWhileOpen = -1;
  // The new thread never creates an OleScope, so COM is not initialised there; the dialog is
  // created and destroyed inside the thread that owns its window.
  std::thread([&] {
    TestPageDialog dialog;
    opened = dialog.Create(nullptr);
    hasBrowser = dialog.browser() != nullptr;
    liveWhileOpen = BrowserSite::LiveCount();
    navigate = dialog.Navigate(L"app://exitgame");
    refresh = dialog.Refresh();
    // The window is destroyed on its creating thread, before join.
    dialog.DestroyWindow();
  }).join();
  EXPECT_TRUE(opened);
  EXPECT_FALSE(hasBrowser);
  EXPECT_EQ(liveWhileOpen, 0) << "a failed creation must not keep its site";
  // Without a control, page operations report E_UNEXPECTED.
  EXPECT_EQ(navigate, E_UNEXPECTED);
  EXPECT_EQ(refresh, E_UNEXPECTED);
}

}  // namespace
}  // namespace verev::browser
