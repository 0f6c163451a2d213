// The QQ login window under Wine. Navigations never complete there, so the
// completion is driven by calling the page's completion event with the callback
// address after putting the cookie into the process's cookie store.
#include "browser/browser_testing_win.h"

#include <gtest/gtest.h>
#include <wininet.h>

#include "fw/fw_testing_win.h"
#include "login/qq_login.h"
#include "login/qq_login_win.h"
#include "skin/gdiplus_win.h"

namespace verev::login {
namespace {

using browser::testing::LocalListener;
using fw::testing::PumpPending;
using fw::testing::PumpUntil;

class QqLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    ASSERT_TRUE(gdiplus_);
    authorize_ = listener_.Url(L"/oauth2.0/authorize");
    callback_ = listener_.Url(L"/isLogin/ef/inpage/qqback.aspx");
    qq_.page().SetAddresses(listener_.Url(L"/qq.aspx?from=dlq"), authorize_, callback_);
    ASSERT_TRUE(qq_.Create(nullptr));
    ShowWindow(qq_.hwnd(), SW_SHOW);
    PumpPending();
    page_ = qq_.page().hwnd();
    ASSERT_NE(page_, nullptr);
  }

  // A top-level dialog box owned by `owner`, as a page's alert would be.
  static HWND DialogBoxOwnedBy(HWND owner) {
    return CreateWindowExW(0, L"#32770", L"page says", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  }

  fw::OleScope ole_;
  skin::GdiplusSession gdiplus_;
  LocalListener listener_;
  std::wstring authorize_;
  std::wstring callback_;
  QqLoginWindow qq_;
  HWND page_ = nullptr;
};

TEST_F(QqLoginTest, ShowingTheFrameOpensTheStartAddressInThePage) {
  EXPECT_EQ(GetWindow(page_, GW_OWNER), qq_.hwnd());
  EXPECT_TRUE(IsWindowVisible(page_));
  EXPECT_TRUE(PumpUntil([&] { return listener_.requests() >= 1; }, 3000));
  EXPECT_EQ(listener_.firstRequestLine(), "GET /qq.aspx?from=dlq HTTP/1.1");
}

TEST_F(QqLoginTest, HiddenPageDoesNotLoadTheAuthorisationPage) {
  PumpUntil([&] { return listener_.requests() >= 1; }, 3000);
  const int before = listener_.requests();
  ShowWindow(page_, SW_HIDE);
  PumpUntil([&] { return listener_.requests() > before; }, 1000);  // hiding navigates to the start again
  qq_.page().Navigate(authorize_ + L"?client_id=1");
  // A later navigation the hidden page may make: once it has arrived, the
  // authorisation page would have been asked for before it.
  qq_.page().Navigate(listener_.Url(L"/later.htm"));
  ASSERT_TRUE(PumpUntil([&] { return listener_.Requested("/later.htm") == 1; }, 5000)) << "the later page never came";
  EXPECT_EQ(listener_.Requested("/oauth2.0/authorize"), 0) << "a hidden page reached the authorisation page";
  const int afterHidden = listener_.requests();
  ShowWindow(page_, SW_SHOW);
  PumpUntil([&] { return listener_.requests() > afterHidden; }, 3000);
  qq_.page().Navigate(authorize_ + L"?client_id=1");
  EXPECT_TRUE(PumpUntil([&] { return listener_.Requested("/oauth2.0/authorize") == 1; }, 3000))
      << "a visible page loads it";
}

TEST_F(QqLoginTest, CallbackWithoutTheCookieIsAnOrdinaryPage) {
  // Cookies ignore the port, and other tests (and older runs in the same prefix,
  // which an expired cookie does not always clear under Wine) leave a login cookie
  // for 127.0.0.1: this callback lives on a loopback address of its own.
  const std::wstring callback = L"http://127.0.0.2:" + std::to_wstring(listener_.port()) +
                                L"/isLogin/ef/inpage/qqback.aspx";
  qq_.page().SetAddresses(listener_.Url(L"/qq.aspx?from=dlq"), authorize_, callback);
  wchar_t jar[1024] = {};
  DWORD size = 1024;
  ASSERT_FALSE(InternetGetCookieW(callback.c_str(), nullptr, jar, &size) &&
               std::wstring(jar).find(L"ef_login_key=") != std::wstring::npos)
      << "a login cookie for 127.0.0.2: " << std::string(jar, jar + wcslen(jar));
  ASSERT_TRUE(InternetSetCookieW(callback.c_str(), L"other", L"1"));
  qq_.page().OnNavigateComplete2(qq_.page().browser(), callback + L"?code=1");
  PumpPending();
  EXPECT_TRUE(IsWindowVisible(qq_.hwnd()));
  EXPECT_TRUE(IsWindowVisible(page_));
  EXPECT_FALSE(qq_.page().hunting());
}

TEST_F(QqLoginTest, CallbackWithTheCookieEndsTheLoginAndDestroysTheDialogOfThePage) {
  ASSERT_TRUE(InternetSetCookieW(callback_.c_str(), L"ef_login_key",
                                 L"k1"));
  // A callback address that only contains the path is not the callback page.
  qq_.page().OnNavigateComplete2(qq_.page().browser(), listener_.Url(L"/x?r=") + callback_);
  PumpPending();
  EXPECT_TRUE(IsWindowVisible(qq_.hwnd()));

  qq_.page().OnNavigateComplete2(qq_.page().browser(), callback_ + L"?code=1");
  EXPECT_TRUE(qq_.page().hunting());
  PumpPending();
  EXPECT_FALSE(IsWindowVisible(qq_.hwnd()));
  EXPECT_FALSE(IsWindowVisible(page_));
  EXPECT_TRUE(IsWindow(qq_.hwnd())) << "hidden, not destroyed";

  const HWND stranger = DialogBoxOwnedBy(qq_.hwnd());
  const HWND alert = DialogBoxOwnedBy(page_);
  ASSERT_NE(alert, nullptr);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(alert); }, 1000)) << "the page's dialog box is destroyed";
  EXPECT_TRUE(IsWindow(stranger)) << "a dialog box of another owner is left alone";
  EXPECT_FALSE(qq_.page().hunting()) << "the timer ends with its catch";
  DestroyWindow(stranger);
}

TEST_F(QqLoginTest, DialogHuntGivesUpWhenNoDialogComesUp) {
  ASSERT_TRUE(InternetSetCookieW(callback_.c_str(), L"ef_login_key",
                                 L"k2"));
  qq_.page().OnNavigateComplete2(qq_.page().browser(), callback_);
  ASSERT_TRUE(qq_.page().hunting());
  EXPECT_TRUE(PumpUntil([&] { return !qq_.page().hunting(); }, kDialogHuntLimitMs + 2000));
}

TEST_F(QqLoginTest, CloseButtonDestroysBothWindowsAndKeysAreSwallowed) {
  for (WPARAM key : {VK_RETURN, VK_ESCAPE}) {
    MSG inPage{page_, WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(fw::MessageLoop::PreTranslate(inPage)) << key;
    MSG onFrame{qq_.hwnd(), WM_KEYDOWN, key, 0, 0, {}};
    EXPECT_TRUE(fw::MessageLoop::PreTranslate(onFrame)) << key;
  }
  PumpPending();
  ASSERT_TRUE(IsWindowVisible(qq_.hwnd()));
  SendMessageW(qq_.hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  PumpPending();
  EXPECT_FALSE(IsWindow(page_));
  EXPECT_FALSE(IsWindow(qq_.hwnd()));
}

}  // namespace
}  // namespace verev::login
