/*
 * Unit tests for the platform-free login helpers: building addresses on hosts with and without
 * trailing slashes, the anchored case-sensitive prefix test, the hidden-page block, matching the
 * cookie name, and the hunt limit across a tick wrap.
 */
#include "login/qq_login.h"

#include <gtest/gtest.h>

namespace verev::login {
namespace {

TEST(QqLogin, AddressesKeepTheirFixedPathsOnAnyHost) {
  EXPECT_EQ(QqAuthorizeUrl(u"https://graph.qq.test"), u"https://graph.qq.test/oauth2.0/authorize");
  EXPECT_EQ(QqAuthorizeUrl(u"http://127.0.0.1:18173/"), u"http://127.0.0.1:18173/oauth2.0/authorize");
  // Both trailing slashes are stripped before the path is appended.
  EXPECT_EQ(QqCallbackUrl(u"http://cb.test//"), u"http://cb.test/isLogin/ef/inpage/qqback.aspx");
}

TEST(QqLogin, PrefixTestIsCaseSensitiveAndAnchored) {
  const u16 cb = QqCallbackUrl(u"http://cb.test");
  EXPECT_TRUE(BeginsWith(cb + u"?code=1", cb));
  EXPECT_TRUE(BeginsWith(cb, cb));
  EXPECT_FALSE(BeginsWith(u"http://cb.test/isLogin/EF/inpage/qqback.aspx", cb));
  // The callback path inside another address is an ordinary page.
  EXPECT_FALSE(BeginsWith(u"http://x.test/?r=" + cb, cb));
  // A url shorter than the prefix cannot match.
  EXPECT_FALSE(BeginsWith(u"http://cb.test/isLogin", cb));
  // An empty prefix matches nothing, not everything.
  EXPECT_FALSE(BeginsWith(u"anything", u""));
}

TEST(QqLogin, HiddenPageNeverLoadsTheAuthorisationPageAgain) {
  const u16 auth = QqAuthorizeUrl(u"https://graph.qq.test");
  EXPECT_TRUE(BlockAuthorizeNavigation(auth + u"?client_id=1", auth, false));
  EXPECT_FALSE(BlockAuthorizeNavigation(auth + u"?client_id=1", auth, true));
  // An address outside the authorisation prefix is never blocked, hidden or not.
  EXPECT_FALSE(BlockAuthorizeNavigation(u"http://cb.test/qq.aspx?x", auth, false));
}

TEST(QqLogin, LoginCookieIsFoundByItsExactName) {
  struct Case { const char16_t* text; bool found; };
  // Each row is traced through HasLoginCookie's split on ';' and its first '='; for example
  // "ef_login_key" alone has no '=' and is skipped, and "EF_LOGIN_KEY" fails the exact,
  // case-sensitive name test.
  const Case cases[] = {
      {u"ef_login_key=abc", true},
      {u"a=1; ef_login_key=abc; b=2", true},
      {u"a=1;ef_login_key=", true},        // present, even if empty
      {u"  ef_login_key = v", true},
      {u"", false},
      {u"a=1; b=2", false},                // other cookies of the address only
      {u"ef_login_key2=abc", false},
      {u"x_ef_login_key=abc", false},
      {u"a=ef_login_key=1", false},        // the name inside a value
      {u"EF_LOGIN_KEY=abc", false},
      {u"ef_login_key", false},            // no '=': not a cookie pair
  };
  // The text is streamed as UTF-8 so a failing row names its own input.
  for (const auto& c : cases) EXPECT_EQ(HasLoginCookie(c.text), c.found) << ToUtf8(c.text);
}

TEST(QqLogin, DialogHuntEndsAfterItsLimitAcrossTickWrap) {
  EXPECT_FALSE(DialogHuntExpired(1000, 1000));
  EXPECT_FALSE(DialogHuntExpired(1000, 1000 + kDialogHuntLimitMs - 1));
  EXPECT_TRUE(DialogHuntExpired(1000, 1000 + kDialogHuntLimitMs));
  // 0x00000010 - 0xFFFFFF00 modulo 2^32 is 0x110, 272 ms, well under the limit.
  EXPECT_FALSE(DialogHuntExpired(0xFFFFFF00u, 0x00000010u));  // 272 ms across the wrap
  EXPECT_TRUE(DialogHuntExpired(0xFFFFFF00u, 0xFFFFFF00u + kDialogHuntLimitMs));
  // The limit is kept between one and ten seconds.
  EXPECT_GE(kDialogHuntLimitMs, 1000u);
  EXPECT_LE(kDialogHuntLimitMs, 10000u);
}

}  // namespace
}  // namespace verev::login
