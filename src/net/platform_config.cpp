/*
 * Builds the platform addresses from the compiled-in hosts and can overlay them key by key through
 * a caller-supplied reader. Each page address is one of those hosts joined to a fixed path by
 * JoinUrl. Because the reader hides where values come from, the Windows loader can feed it from
 * platform.ini and the tests from a map.
 */
#include "net/platform_config.h"

#include "base/build_config.h"

namespace verev {
namespace {

// Fills at most three slots from a '|' list, and pieces beyond the third are dropped. Unfilled
// slots stay empty: "a.test|b.test" gives "a.test", "b.test", "", and an empty list gives three
// empty strings.
std::array<u16, 3> SplitDomains(u16view list) {
  std::array<u16, 3> out;
  size_t slot = 0;
  size_t start = 0;
  while (slot < out.size() && start <= list.size()) {
    const size_t bar = list.find(u'|', start);
    const size_t end = bar == u16view::npos ? list.size() : bar;
    out[slot++] = u16(list.substr(start, end - start));
    if (bar == u16view::npos) break;
    start = bar + 1;
  }
  return out;
}

}  // namespace

u16 JoinUrl(u16view base, u16view path) {
  while (!base.empty() && base.back() == u'/') base.remove_suffix(1);
  while (!path.empty() && path.front() == u'/') path.remove_prefix(1);
  return u16(base) + u"/" + u16(path);
}

u16 PlatformConfig::WebGamePageUrl() const { return JoinUrl(statHost, u"webgame.htm"); }
u16 PlatformConfig::LoginPageUrl() const {
  // An override is returned exactly as given, without being joined to webHost.
  return loginPageOverride.empty() ? JoinUrl(webHost, u"games/ef/dlq") : loginPageOverride;
}
u16 PlatformConfig::UpdateConfigUrl() const { return JoinUrl(updateHost, u"update/ConfigEfVintro.htm"); }
u16 PlatformConfig::NoticeUrl() const { return JoinUrl(statHost, u"notice/efvintro.txt"); }
u16 PlatformConfig::StatUrl(u16view page) const { return JoinUrl(statHost, page); }

PlatformConfig BuiltInPlatformConfig() {
  PlatformConfig c;
  c.statHost = build::kStatHost;
  c.updateHost = build::kUpdateHost;
  c.webHost = build::kWebHost;
  c.callbackHost = build::kCallbackHost;
  c.qqHost = build::kQqHost;
  c.parvexHome = build::kParvexHost;
  c.trustedDomains = SplitDomains(build::kTrustedDomains);
  return c;
}

void ApplyPlatformOverrides(PlatformConfig& config, const std::function<u16(u16view key)>& read) {
  const auto take = [&](const char16_t* key, u16& slot) {
    u16 value = read(key);
    if (!value.empty()) slot = std::move(value);
  };
  take(u"StatHost", config.statHost);
  take(u"UpdateHost", config.updateHost);
  take(u"WebHost", config.webHost);
  take(u"CallbackHost", config.callbackHost);
  take(u"QQHost", config.qqHost);
  take(u"ParvexHome", config.parvexHome);
  take(u"LoginPage", config.loginPageOverride);
  take(u"TestGameProgram", config.testGameProgram);
  take(u"TestNoticeTimings", config.testNoticeTimings);
  const u16 domains = read(u"TrustedDomains");
  // The domain list is replaced as a whole, so a list of two clears the third built-in slot.
  if (!domains.empty()) config.trustedDomains = SplitDomains(domains);
}

}  // namespace verev
