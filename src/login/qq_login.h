// The QQ login window's decisions: which addresses it watches, when the
// login counts as complete, and how long it hunts for a message box that the
// callback page may raise.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace verev::login {

inline constexpr char16_t kQqTitle[] = u"QQ账号安全登录";
inline constexpr char16_t kWeiboTitle[] = u"新浪微博账号安全登录";
inline constexpr char16_t kLoginCookieName[] = u"ef_login_key";

// "<QQ open platform>/oauth2.0/authorize" and
// "<login callback site>/isLogin/ef/inpage/qqback.aspx".
u16 QqAuthorizeUrl(u16view qqHost);
u16 QqCallbackUrl(u16view callbackHost);

// Case-sensitive prefix test, as both addresses are compared.
bool BeginsWith(u16view url, u16view prefix);

// A hidden page must not load the authorisation page again (it would pop up
// QQ's own prompts behind the player's back).
bool BlockAuthorizeNavigation(u16view url, u16view authorizePrefix, bool pageVisible);

// Whether cookie text as InternetGetCookie answers it ("a=1; b=2") holds the
// login cookie. The name is matched exactly rather than trusting a non-empty
// answer: some implementations ignore the cookie name and answer every cookie
// of the address, which would make any cookie look like a completed login.
bool HasLoginCookie(u16view cookieText);

// After completion a 10 ms timer hunts for the message box the callback page
// may raise. It gives up after a few seconds: a page that raises none must not
// leave a timer running for the life of the process.
inline constexpr unsigned kDialogHuntPeriodMs = 10;
inline constexpr unsigned kDialogHuntLimitMs = 5000;
// Tick counts wrap after 49 days; the difference is taken modulo 2^32.
bool DialogHuntExpired(std::uint32_t startTick, std::uint32_t nowTick);

}  // namespace verev::login
