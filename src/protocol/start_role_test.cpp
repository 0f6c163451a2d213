/*
 * Checks GetStartRole and the command-line builders against fixed inputs. Each table case becomes
 * a StartInput whose argument 0 is the executable path, followed by the case's switches, with
 * kAppData as the common application-data folder. The role and both game values are then compared.
 * Further tests cover game values left untouched for other roles, path truncation before the
 * folder test, and the line NewGameCommandLine writes being read back as a game tab.
 */
#include "protocol/start_role.h"

#include <gtest/gtest.h>

namespace verev {
namespace {

const u16 kAppData = u"C:\\ProgramData";
const u16 kOutside = u"C:\\Users\\me\\Downloads\\verev.exe";
// kInside lies under kAppData plus "\Vintro\GameLogin". Finding that folder in the executable path
// turns an argument-free start into kInstalled rather than kFirstRun.
const u16 kInside = u"C:\\ProgramData\\Vintro\\GameLogin\\verev.exe";

struct RoleCase {
  const char* name;
  std::vector<u16> args;  // without argument 0
  u16 exe;
  StartRole role;
  uint32_t hall;
  int32_t tab;
};

TEST(GetStartRole, ClassifiesTheCommandLineAndFolder) {
  // A value switch loses its first unit before its number is read: "1234" gives 234 and "1" gives
  // 0. "/123456789" cut to 7 units is "/123456", giving 123456. The hall value cut to 15 units is
  // "/12345678901234", which exceeds int32 and is expected as 2147483647.
  const RoleCase cases[] = {
      {"no argument outside", {}, kOutside, StartRole::kFirstRun, 0, 0},
      {"no argument inside", {}, kInside, StartRole::kInstalled, 0, 0},
      {"channel", {u"/ZuvoD"}, kInside, StartRole::kChannel, 0, 0},
      {"shortcut any case", {u"/efvintrod"}, kOutside, StartRole::kShortcut, 0, 0},
      {"uninstall", {u"/UNINST", u"extra"}, kInside, StartRole::kUninstall, 0, 0},
      {"update", {u"/update"}, kInside, StartRole::kUpdate, 0, 0},
      {"new game upper case", {u"/NEWGM", u"/1234", u"/1"}, kInside, StartRole::kGameTab, 1234, 1},
      {"first character skipped whatever it is", {u"/newgm", u"1234", u"1"}, kInside, StartRole::kGameTab, 234, 0},
      {"hall page", {u"/gmhall", u"/777"}, kInside, StartRole::kHallPage, 777, 0},
      {"signed handle wraps to the same bits", {u"/newgm", u"/-2", u"/2"}, kInside, StartRole::kGameTab, 0xFFFFFFFEu, 2},
      {"missing values read as 0", {u"/newgm"}, kInside, StartRole::kGameTab, 0, 0},
      {"missing tab index", {u"/newgm", u"/55"}, kInside, StartRole::kGameTab, 55, 0},
      {"over-long hall value cut to 15 units", {u"/newgm", u"/12345678901234567890", u"/3"}, kInside,
       StartRole::kGameTab, static_cast<uint32_t>(2147483647), 3},
      {"over-long tab value cut to 7 units", {u"/newgm", u"/9", u"/123456789"}, kInside, StartRole::kGameTab, 9, 123456},
      {"unknown switch inside", {u"/help"}, kInside, StartRole::kInstalled, 0, 0},
      {"unknown switch outside", {u"/help"}, kOutside, StartRole::kFirstRun, 0, 0},
      {"switch must match whole", {u"/newgmx", u"/1", u"/1"}, kOutside, StartRole::kFirstRun, 0, 0},
      {"folder test ignores case", {}, u"C:\\PROGRAMDATA\\VINTRO\\GAMELOGIN\\Sub\\x.exe", StartRole::kInstalled, 0, 0},
      {"same folder names on another drive", {}, u"D:\\ProgramData\\Vintro\\GameLogin\\x.exe", StartRole::kFirstRun, 0, 0},
      {"folder test is a substring test", {}, u"C:\\programdata\\vintro\\gamelogin2\\x.exe", StartRole::kInstalled, 0, 0},
  };
  for (const auto& c : cases) {
    StartInput in;
    in.args.push_back(c.exe);
    in.args.insert(in.args.end(), c.args.begin(), c.args.end());
    in.exePath = c.exe;
    in.commonAppData = kAppData;
    // Default-constructed, so the zeros expected for the other roles come from here; the next test
    // shows those roles never write the values.
    GameProcessArgs game;
    EXPECT_EQ(GetStartRole(in, game), c.role) << c.name;
    EXPECT_EQ(game.hallWindow, c.hall) << c.name;
    EXPECT_EQ(game.tabIndex, c.tab) << c.name;
  }
}

TEST(GetStartRole, LeavesGameValuesAloneForOtherRoles) {
  StartInput in{{u"x.exe", u"/update"}, kInside, kAppData};
  GameProcessArgs game{42, 7};
  GetStartRole(in, game);
  EXPECT_EQ(game.hallWindow, 42u);
  EXPECT_EQ(game.tabIndex, 7);
}

TEST(GetStartRole, FolderTestSeesOnlyWhatFitsThePathBuffer) {
  // An executable path longer than the buffer is cut before the test, so an
  // installation folder that only appears past unit 259 is not found.
  const u16 deep = u"C:\\" + u16(300, u'a') + u"\\ProgramData\\Vintro\\GameLogin\\x.exe";
  StartInput in{{deep}, deep, kAppData};
  GameProcessArgs game;
  EXPECT_EQ(GetStartRole(in, game), StartRole::kFirstRun);
}

TEST(SelfCommandLine, QuotesThePathAndRoundTripsThroughTheParser) {
  // 0xFFFFFF01 is written as the signed -255, and the path is quoted because it holds a blank; the
  // parser turns "/-255" back into the same bits.
  const u16 line = NewGameCommandLine(u"C:\\Program Data\\verev.exe", 0xFFFFFF01u, 2);
  EXPECT_EQ(line, u"\"C:\\Program Data\\verev.exe\" /newgm /-255 /2");
  // Argument 0 is unquoted and the folder is kOutside: a "/newgm" line is a game tab wherever the
  // executable lies.
  StartInput in{{u"C:\\Program Data\\verev.exe", u"/newgm", u"/-255", u"/2"}, kOutside, kAppData};
  GameProcessArgs game;
  ASSERT_EQ(GetStartRole(in, game), StartRole::kGameTab);
  EXPECT_EQ(game.hallWindow, 0xFFFFFF01u);
  EXPECT_EQ(game.tabIndex, 2);
  EXPECT_EQ(BuildSelfCommandLine(u"C:\\a b\\v.exe", {u"/update"}), u"\"C:\\a b\\v.exe\" /update");
}

}  // namespace
}  // namespace verev
