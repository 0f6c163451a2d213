/*
 * Pure string helpers behind the QQ login window: they build the authorisation and callback
 * addresses from a host, test address prefixes, look for the login cookie by its exact name, and
 * tell when the dialog hunt has run too long. Nothing is stored between calls; the Win32 page
 * passes in its own addresses, cookie text and tick counts.
 */
#include "login/qq_login.h"

namespace verev::login {
namespace {

// Only blanks and tabs are removed, which lets "  ef_login_key = v" match by name.
u16view Trim(u16view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

// The site's base address without trailing slashes, then the path.
u16 OnSite(u16view site, u16view path) {
  while (!site.empty() && site.back() == u'/') site.remove_suffix(1);
  return u16(site) + u16(path);
}

}  // namespace

u16 QqAuthorizeUrl(u16view qqHost) { return OnSite(qqHost, u"/oauth2.0/authorize"); }

u16 QqCallbackUrl(u16view callbackHost) { return OnSite(callbackHost, u"/isLogin/ef/inpage/qqback.aspx"); }

// An empty prefix never matches, so an unset address cannot match every URL; substr clamps a
// shorter url, so that comparison fails.
bool BeginsWith(u16view url, u16view prefix) { return !prefix.empty() && url.substr(0, prefix.size()) == prefix; }

bool BlockAuthorizeNavigation(u16view url, u16view authorizePrefix, bool pageVisible) {
  return !pageVisible && BeginsWith(url, authorizePrefix);
}

bool HasLoginCookie(u16view cookieText) {
  size_t start = 0;
  while (start <= cookieText.size()) {
    const size_t semi = cookieText.find(u';', start);
    const u16view pair = cookieText.substr(start, semi == u16view::npos ? u16view::npos : semi - start);
    const size_t eq = pair.find(u'=');
    // The pair splits at its first '=', so "a=ef_login_key=1" has the name "a"; the value is never
    // looked at.
    if (eq != u16view::npos && Trim(pair.substr(0, eq)) == kLoginCookieName) return true;
    if (semi == u16view::npos) break;
    start = semi + 1;
  }
  return false;
}

bool DialogHuntExpired(std::uint32_t startTick, std::uint32_t nowTick) {
  // Unsigned subtraction wraps, e.g. 0x10 - 0xFFFFFF00 = 0x110 (272 ms).
  return static_cast<std::uint32_t>(nowTick - startTick) >= kDialogHuntLimitMs;
}

}  // namespace verev::login
