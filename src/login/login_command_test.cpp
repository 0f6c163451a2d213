#include "login/login_command.h"
#include "protocol/account_record.h"

#include <gtest/gtest.h>

#include <string>

namespace verev {
namespace {

const u16 kQq = u"http://cb.test/qq.aspx?";

TEST(ClassifyLoginNavigation, ReadsTheCommandWordAtFixedPositions) {
  struct Case { const char16_t* url; LoginNavigation want; };
  const Case cases[] = {
      {u"app://loadgame|a|b", LoginNavigation::kLoadGame},
      {u"app:xxloadgame|a|b", LoginNavigation::kLoadGame},  // positions 4 and 5 are not read
      {u"app://exitgame", LoginNavigation::kExitGame},
      {u"app://minimize", LoginNavigation::kMinimize},
      {u"app://minimizeXYZ", LoginNavigation::kMinimize},
      {u"APP://exitgame", LoginNavigation::kProceed},       // upper case is not a command
      {u"app://loadgam", LoginNavigation::kIgnoredCommand}, // short word
      {u"app://LOADGAME|a|b", LoginNavigation::kIgnoredCommand},
      {u"app:", LoginNavigation::kIgnoredCommand},
      {u"http://web.test/games/ef/dlq", LoginNavigation::kProceed},
      {u"http://web.test/go?to=http://cb.test/qq.aspx?x=1", LoginNavigation::kOpenQqLogin},
      {u"http://cb.test/qq.aspx?from=dlq", LoginNavigation::kOpenQqLogin},
      {u"http://cb.test/QQ.aspx?from=dlq", LoginNavigation::kProceed},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassifyLoginNavigation(c.url, kQq), c.want) << ToUtf8(c.url);
}

// The record is NUL-terminated on its way to the hall: a literal NUL in the
// account field would make the hall hold a shorter record than the one the
// login compares and names in its refusal.
TEST(ClassifyLoginNavigation, CancelsALoadGameWhoseAccountFieldHoldsANul) {
  using namespace std::string_literals;
  struct Case { u16 url; LoginNavigation want; };
  const Case cases[] = {
      {u"app://loadgame|\0|"s, LoginNavigation::kIgnoredCommand},
      {u"app://loadgame|3服-x-a\0b|http://g.test/"s, LoginNavigation::kIgnoredCommand},
      {u"app://loadgame|3服-x-ab|http://g.test/\0"s, LoginNavigation::kLoadGame},  // not part of the record
      {u"app://loadgame|3服-x-a%00b|http://g.test/"s, LoginNavigation::kLoadGame},  // kept undecoded
  };
  for (const auto& c : cases) {
    ASSERT_EQ(ClassifyLoginNavigation(c.url, kQq), c.want) << ToUtf8(c.url);
    if (c.want != LoginNavigation::kLoadGame) continue;
    const u16 record = CutLoadGame(c.url).Record();
    const auto bytes = protocol::AccountRecordBytes(record);
    EXPECT_EQ(protocol::DecodeAccountRecord(bytes.data(), bytes.size()), record) << ToUtf8(c.url);
  }
}

TEST(CutLoadGame, CutsTheAccountFieldIntoTheRecord) {
  struct Case {
    const char16_t* url;
    const char16_t* server;
    const char16_t* middle;
    const char16_t* account;
    const char16_t* page;
  };
  const Case cases[] = {
      // the worked example
      {u"app://loadgame|S12服-双线》二区-player7|http://g.test/play?x=1", u"12", u"二区", u"player7",
       u"http://g.test/play?x=1"},
      {u"app:--loadgame#a服-b-c|p", u"a", u"b", u"c", u"p"},   // any character at 4, 5 and 14
      {u"app://loadgame|9服-m-acc-with-dash|", u"9", u"m", u"acc-with-dash", u""},
      {u"app://loadgame", u"", u"", u"", u""},                  // nothing after the word
      {u"app://loadgame|abc-def", u"", u"", u"", u""},          // no second '|'
      {u"app://loadgame|abc-def|p", u"", u"bc", u"def", u"p"},  // no "服-": middle from the 2nd character
      {u"app://loadgame|abcdef|p", u"", u"", u"abcdef", u"p"},
      {u"app://loadgame|SS3s服-m-a|p", u"3s", u"m", u"a", u"p"},  // only upper-case S goes
      {u"app://loadgame|1服-《甲》乙丙丁戊己-a|p", u"1", u"乙丙丁戊", u"a", u"p"},
      {u"app://loadgame|1服-《甲》-a|p", u"1", u"", u"a", u"p"},
      // the separator itself escaped as UTF-8 bytes
      {u"app://loadgame|7%E6%9C%8D-%E4%B8%80-p%40x|p", u"7", u"一", u"p@x", u"p"},
      // escaped and unescaped Chinese in one field
      {u"app://loadgame|8服-%E5%8F%8C线-玩家%31|p", u"8", u"双线", u"玩家1", u"p"},
      // escapes that are not UTF-8 leave the field as it came
      {u"app://loadgame|9服-%FF-x|p", u"9", u"%FF", u"x", u"p"},
      // an escaped NUL would cut the record short on the hall's side
      {u"app://loadgame|9服-m-a%00b|p", u"9", u"m", u"a%00b", u"p"},
      // a lone percent sign is kept
      {u"app://loadgame|5服-100%-x|p", u"5", u"100%", u"x", u"p"},
  };
  for (const auto& c : cases) {
    const LoadGameCommand cmd = CutLoadGame(c.url);
    EXPECT_EQ(cmd.server, c.server) << ToUtf8(c.url);
    EXPECT_EQ(cmd.middle, c.middle) << ToUtf8(c.url);
    EXPECT_EQ(cmd.account, c.account) << ToUtf8(c.url);
    EXPECT_EQ(cmd.gamePageUrl, c.page) << ToUtf8(c.url);
  }
}

TEST(CutLoadGame, RecordTextAndSize) {
  const LoadGameCommand example = CutLoadGame(u"app://loadgame|S12服-双线》二区-player7|http://g");
  EXPECT_EQ(example.Record(), u"12服-二区-player7");
  EXPECT_EQ(protocol::AccountRecordByteCount(example.Record()), 30u);
  const LoadGameCommand empty = CutLoadGame(u"app://loadgame");
  EXPECT_EQ(empty.Record(), u"服--");
  EXPECT_EQ(protocol::AccountRecordByteCount(empty.Record()), 8u);
  EXPECT_EQ(CutLoadGame(u"app://loadgame|abc-def|x").Record(), u"服-bc-def");
}

TEST(DecodeAccountField, HasNoLengthLimit) {
  // Far longer than any fixed decoding buffer would hold.
  u16 escaped, plain;
  for (int i = 0; i < 300; ++i) {
    escaped += u"%E6%9C%8D";
    plain += u"服";
  }
  EXPECT_EQ(DecodeAccountField(escaped), plain);
}

TEST(DuplicateLoginMessage, NamesAccountThenServer) {
  EXPECT_EQ(DuplicateLoginMessage(u"player7", u"12"), u"账号 player7 已在 12服 登录，同一账号不能在一服重复登录");
}

TEST(MinimizeActionFor, DependsOnTabAndUserAccountControl) {
  EXPECT_EQ(MinimizeActionFor(0, false), MinimizeAction::kMinimizeHall);
  EXPECT_EQ(MinimizeActionFor(0, true), MinimizeAction::kMinimizeLoginWindow);
  EXPECT_EQ(MinimizeActionFor(1, false), MinimizeAction::kGiveUpLogin);
  EXPECT_EQ(MinimizeActionFor(2, true), MinimizeAction::kGiveUpLogin);
  EXPECT_EQ(QqEntryUrl(u"http://cb.test/"), u"http://cb.test/qq.aspx?");
}

}  // namespace
}  // namespace verev
