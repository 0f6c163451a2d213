/*
 * Checks the address rules against the built-in configuration. The defaults must point at the
 * loopback address, and fixed paths must join hosts with or without trailing slashes. Overrides
 * read through a lambda replace only the keys that answer a non-empty value.
 */
#include "net/platform_config.h"
#include "net/client_download.h"

#include <gtest/gtest.h>

#include <map>

namespace verev {
namespace {

TEST(PlatformConfig, BuiltInDefaultsStayOnThisMachine) {
  // A default build must never reach a public host.
  const PlatformConfig c = BuiltInPlatformConfig();
  // Pointers let one loop cover every host field, and the streamed UTF-8 text names the failing
  // host.
  for (const u16* host : {&c.statHost, &c.updateHost, &c.webHost, &c.callbackHost, &c.qqHost, &c.parvexHome})
    EXPECT_TRUE(StartsWithNoCase(*host, u"http://127.0.0.1:")) << ToUtf8(*host);
  EXPECT_EQ(c.trustedDomains[0], u"127.0.0.1");
}

TEST(PlatformConfig, FixedPathsJoinTheConfiguredHosts) {
  PlatformConfig c = BuiltInPlatformConfig();
  // A trailing slash on two hosts and none on the third shows that JoinUrl gives one '/' either
  // way.
  c.statHost = u"http://stat.test:8/";
  c.updateHost = u"http://upd.test";
  c.webHost = u"http://web.test/";
  EXPECT_EQ(c.WebGamePageUrl(), u"http://stat.test:8/webgame.htm");
  EXPECT_EQ(c.NoticeUrl(), u"http://stat.test:8/notice/efvintro.txt");
  EXPECT_EQ(c.StatUrl(u"active.htm?tag=x"), u"http://stat.test:8/active.htm?tag=x");
  EXPECT_EQ(c.UpdateConfigUrl(), u"http://upd.test/update/ConfigEfVintro.htm");
  // The client configuration address keeps the update page's folder, with the client name in place
  // of EfVintro.
  EXPECT_EQ(net::ClientConfigUrl(c.UpdateConfigUrl(), u"Caldrevan"), u"http://upd.test/update/ConfigCaldrevan.htm");
  EXPECT_EQ(c.LoginPageUrl(), u"http://web.test/games/ef/dlq");
}

TEST(PlatformConfig, OverridesReplaceOnlyWhatIsGiven) {
  std::map<u16, u16> ini{{u"StatHost", u"http://127.0.0.1:9999"},
                         {u"TrustedDomains", u"a.test|b.test"},
                         {u"LoginPage", u"app://exitgame"}};
  PlatformConfig c = BuiltInPlatformConfig();
  const u16 builtInUpdate = c.updateHost;
  ApplyPlatformOverrides(c, [&](u16view key) {
    auto it = ini.find(u16(key));
    // An absent key answers an empty string, which ApplyPlatformOverrides takes as keeping the
    // current value.
    return it == ini.end() ? u16() : it->second;
  });
  EXPECT_EQ(c.statHost, u"http://127.0.0.1:9999");
  EXPECT_EQ(c.updateHost, builtInUpdate);
  EXPECT_EQ(c.trustedDomains[0], u"a.test");
  EXPECT_EQ(c.trustedDomains[1], u"b.test");
  // Only two domains were given and the whole list is replaced, so the third slot is empty.
  EXPECT_EQ(c.trustedDomains[2], u"");
  EXPECT_EQ(c.LoginPageUrl(), u"app://exitgame");
  EXPECT_EQ(c.testGameProgram, u"");  // not given: the hall starts itself for its tabs
}

TEST(PlatformConfig, TestGameProgramIsTakenOnlyFromTheFile) {
  EXPECT_EQ(BuiltInPlatformConfig().testGameProgram, u"");
  PlatformConfig c = BuiltInPlatformConfig();
  ApplyPlatformOverrides(c, [](u16view key) {
    return key == u"TestGameProgram" ? u16(u"C:\\tests\\fake_game_tab.exe") : u16();
  });
  EXPECT_EQ(c.testGameProgram, u"C:\\tests\\fake_game_tab.exe");
}

}  // namespace
}  // namespace verev
