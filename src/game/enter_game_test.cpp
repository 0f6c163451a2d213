/*
 * Table-driven tests of the entergame parser and its key rules. Each case passes a URL to
 * ParseEnterGame with kHome as the default and checks the action, key and download address.
 * Further tests cover addresses that are not commands, refused keys, download addresses replaced
 * by kHome, the key character set and the path length limit.
 */
#include "game/enter_game.h"

#include <gtest/gtest.h>

namespace verev::game {
namespace {

constexpr char16_t kHome[] = u"http://home.test/";

// The action, key and download address expected for one input URL.
struct Case {
  const char16_t* url;
  EnterGameAction action;
  const char16_t* key;
  const char16_t* download;
};

TEST(EnterGame, CutsKeyAndDownloadAddress) {
  // '/sub/key/' loses its slashes to become 'subkey', then gains a capital; '9lives' keeps its
  // leading digit; 'HTTPS' in upper case is still accepted as a web address.
  const Case cases[] = {
      {u"app://entergame|parvex|http://dl.test/setup.exe", EnterGameAction::kStartClient, u"Parvex",
       u"http://dl.test/setup.exe"},
      {u"app://entergame|parvex", EnterGameAction::kStartClient, u"Parvex", kHome},  // no second '|'
      {u"app://entergame|Parvex|http://dl.test/", EnterGameAction::kStartClient, u"Parvex", u"http://dl.test/"},
      {u"app://entergame|/sub/key/|http://dl.test/", EnterGameAction::kStartClient, u"Subkey", u"http://dl.test/"},
      {u"app://entergame|9lives|HTTPS://dl.test/a|b", EnterGameAction::kStartClient, u"9lives",
       u"HTTPS://dl.test/a|b"},  // everything after the first '|' is the address
      {u"app://entergame|my_client-2|", EnterGameAction::kStartClient, u"My_client-2", kHome},
      {u"http://page.test/?go=app://entergame|abc|http://dl.test/", EnterGameAction::kStartClient, u"Abc",
       u"http://dl.test/"},  // the marker inside another address
  };
  for (const Case& c : cases) {
    const EnterGameCommand command = ParseEnterGame(c.url, kHome);
    // The URL, converted to UTF-8, labels any failure.
    EXPECT_EQ(command.action, c.action) << ToUtf8(c.url);
    EXPECT_EQ(command.clientKey, u16(c.key)) << ToUtf8(c.url);
    EXPECT_EQ(command.downloadUrl, u16(c.download)) << ToUtf8(c.url);
  }
}

TEST(EnterGame, LeavesOtherAddressesAlone) {
  // Matching is case-sensitive and needs the trailing '|', so the upper-case address and the bare
  // marker are not commands.
  for (const char16_t* url : {u"http://127.0.0.1/webgame.htm", u"app://loadgame|x", u"APP://ENTERGAME|parvex",
                              u"app://entergame", u""}) {
    const EnterGameCommand command = ParseEnterGame(url, kHome);
    EXPECT_EQ(command.action, EnterGameAction::kNotACommand) << ToUtf8(url);
    EXPECT_TRUE(command.clientKey.empty());
  }
}

// Each of these contains the marker, but once the slashes are removed the key is empty or holds a
// character other than a letter, digit, '_' or '-'.
TEST(EnterGame, RefusesEmptyAndUnsafeKeys) {
  for (const char16_t* url : {
           u"app://entergame|",                 // nothing
           u"app://entergame|///|http://dl/",   // only slashes
           u"app://entergame|..\\..\\evil",     // climbs out of the folder
           u"app://entergame|c:\\x\\y|",        // a drive path
           u"app://entergame|a.b",              // a dot would allow another extension
           u"app://entergame|a b",              // blanks
           u"app://entergame|/..//..|http://x", // slashes removed leave only dots
           u"app://entergame|key%2e|",          // escapes are not decoded: refused as they stand
           u"app://entergame|k\u00e9y",         // letters outside ASCII
       }) {
    const EnterGameCommand command = ParseEnterGame(url, kHome);
    EXPECT_EQ(command.action, EnterGameAction::kRefused) << ToUtf8(url);
    EXPECT_TRUE(command.clientKey.empty()) << ToUtf8(url);
  }
}

// The key is valid, so the client still starts; only the download address falls back to kHome.
TEST(EnterGame, OffersOnlyWebAddressesForDownload) {
  for (const char16_t* url : {u"app://entergame|abc|C:\\Windows\\system32\\calc.exe",
                              u"app://entergame|abc|file:///C:/x.exe", u"app://entergame|abc|javascript:alert(1)",
                              u"app://entergame|abc|\\\\host\\share\\x.exe", u"app://entergame|abc|httpx://a"}) {
    const EnterGameCommand command = ParseEnterGame(url, kHome);
    EXPECT_EQ(command.action, EnterGameAction::kStartClient) << ToUtf8(url);
    EXPECT_EQ(command.downloadUrl, u16(kHome)) << ToUtf8(url);
  }
}

TEST(ClientKey, SafeCharacterSet) {
  EXPECT_TRUE(IsSafeClientKey(u"Parvex"));
  EXPECT_TRUE(IsSafeClientKey(u"a_B-9"));
  EXPECT_FALSE(IsSafeClientKey(u""));
  // Appends each forbidden character to the valid "ab"; int(c) names the one that failed.
  for (char16_t c : u16(u"./\\:*?\"<>| \t%~")) EXPECT_FALSE(IsSafeClientKey(u16(u"ab") + c)) << int(c);
}

TEST(ClientKey, ExePathInTheInstallationFolderWithinAPathBuffer) {
  EXPECT_EQ(ClientExePath(u"C:\\ProgramData\\Vintro\\GameLogin", u"Parvex"),
            u"C:\\ProgramData\\Vintro\\GameLogin\\Parvex.exe");
  const u16 folder = u"C:\\" + u16(240, u'f');           // 243 units
  EXPECT_EQ(ClientExePath(folder, u16(11, u'k')).size(), 259u);  // 243 + 1 + 11 + 4 fits with its terminator
  // One more key unit makes 260, which no longer fits together with its terminator.
  EXPECT_TRUE(ClientExePath(folder, u16(12, u'k')).empty());
}

}  // namespace
}  // namespace verev::game
