/*
 * Checks the platform-free favourite rules: the shortcut bytes, the address refusals, the name
 * check, the proposal from a page title, the path planning and which refusals keep the dialog
 * open. ToGbk is passed wherever a converter is needed. Table-driven cases print their name or
 * input when they fail.
 */
#include "services/favourite.h"

#include <gtest/gtest.h>

#include <map>

namespace verev::services {
namespace {

// Code page 936 for the few characters the tests use; anything else has no exact form.
std::optional<std::string> ToGbk(u16view address) {
  // Non-ASCII units outside this map give nullopt, including each half of a surrogate pair, and
  // that is how the tests reach kAddressNotInCodePage.
  static const std::map<char16_t, std::string> kGbk = {
      {u'游', "\xD3\xCE"}, {u'戏', "\xCF\xB7"}, {u'卡', "\xBF\xA8"}, {u'德', "\xB5\xC2"}};
  std::string out;
  for (char16_t c : address) {
    // ASCII units pass through as single bytes, as every ANSI code page keeps them.
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const auto it = kGbk.find(c);
    if (it == kGbk.end()) return std::nullopt;
    out += it->second;
  }
  return out;
}

// Spelled out by hand rather than built from kFavouriteShortcutFormat, so a change to the format
// fails the tests.
std::string ExpectedFile(const std::string& ansiAddress) {
  return "[DEFAULT]\r\nBASEURL=" + ansiAddress +
         "\r\n[{000214A0-0000-0000-C000-000000000046}]\r\n=19,2\r\n[InternetShortcut]\r\nURL=" + ansiAddress +
         "\r\nIDList=\r\n";
}

TEST(FavouriteShortcut, BytesCarryTheAddressOnBothLines) {
  struct Case {
    const char16_t* address;
    std::string ansi;
  };
  const Case cases[] = {
      {u"http://s1.game.test/play.aspx?sid=12&u=ann", "http://s1.game.test/play.aspx?sid=12&u=ann"},
      {u"http://g.test/游戏/卡德?x=1", "http://g.test/\xD3\xCE\xCF\xB7/\xBF\xA8\xB5\xC2?x=1"},
  };
  for (const Case& c : cases) {
    const ShortcutBytes text = FavouriteShortcutBytes(c.address, ToGbk);
    EXPECT_EQ(text.refusal, FavouriteRefusal::kNone) << c.ansi;
    EXPECT_EQ(text.bytes, ExpectedFile(c.ansi));  // no byte-order mark, no terminator
  }
  // The frame is 105 bytes, so the 511 bytes that kShortcutAnsiBytes allows leave 406, which is
  // 203 per copy of the address; the lengths in the next test come from this.
  EXPECT_EQ(ExpectedFile("").size(), 105u);  // the frame around the two addresses
}

TEST(FavouriteShortcut, WhatDoesNotFitOrWouldChangeTheFileIsRefused) {
  const u16 ascii203(203, u'a');  // 105 + 2 * 203 = 511: the last that fits
  // 193 + 10 = 203 units keep the UTF-16 text at 511 units, but each of the ten characters takes 2
  // bytes, so each copy is 213 bytes and the total is 531.
  const u16 mixed203 = u16(193, u'a') + u16(10, u'游');  // 511 units, but 105 + 2 * 213 bytes
  struct Case {
    const char* name;
    u16 address;
    FavouriteRefusal refusal;
  };
  // "ANSI fits" gives 183 + 2 * 10 = 203 bytes per copy, again 511 in all; the line-break case
  // would otherwise add its own URL line after the address.
  const Case cases[] = {
      {"fits exactly", ascii203, FavouriteRefusal::kNone},
      {"one unit more", ascii203 + u"a", FavouriteRefusal::kAddressTooLong},
      {"units fit, ANSI bytes do not", mixed203, FavouriteRefusal::kAddressTooLong},
      {"ANSI fits", u16(183, u'a') + u16(10, u'戏'), FavouriteRefusal::kNone},  // 105 + 2 * 203
      {"no exact form in the code page", u"http://g.test/\u0E01", FavouriteRefusal::kAddressNotInCodePage},
      {"no page loaded", u"", FavouriteRefusal::kNoAddress},
      {"line break", u"http://g.test/\r\n[InternetShortcut]\r\nURL=file:///C:/x.exe",
       FavouriteRefusal::kAddressControlCharacter},
      {"tab", u"http://g.test/\ta", FavouriteRefusal::kAddressControlCharacter},
  };
  for (const Case& c : cases) {
    const ShortcutBytes text = FavouriteShortcutBytes(c.address, ToGbk);
    EXPECT_EQ(text.refusal, c.refusal) << c.name;
    if (c.refusal == FavouriteRefusal::kNone) {
      EXPECT_EQ(text.bytes.size(), kShortcutAnsiBytes - 1) << c.name;  // both accepted cases fill the buffer
    } else {
      // A refused result carries no partial bytes.
      EXPECT_TRUE(text.bytes.empty()) << c.name;
    }
  }
}

// Cases sit at the edge of each rule. Names that only begin like a device (console, COM10) pass,
// and 127 units pass while 128 fail. Names of only dots and blanks count as none. A device name
// stays reserved with an extension, with a blank before the dot or with a superscript digit.
TEST(FavouriteName, RefusesWhatAFileNameCannotHoldOrThatLeavesTheFolder) {
  struct Case {
    u16 name;
    FavouriteRefusal refusal;
  };
  const Case cases[] = {
      {u"Caldrevan 双线一区", FavouriteRefusal::kNone},
      {u"Loading...", FavouriteRefusal::kNone},  // shown as typed: ".url" follows the dots
      {u"name ", FavouriteRefusal::kNone},
      {u"a.url", FavouriteRefusal::kNone},
      {u"console", FavouriteRefusal::kNone},
      {u"COM10", FavouriteRefusal::kNone},
      {u16(127, u'x'), FavouriteRefusal::kNone},
      {u16(128, u'x'), FavouriteRefusal::kNameTooLong},
      {u"", FavouriteRefusal::kNoName},
      {u".", FavouriteRefusal::kNoName},
      {u"..", FavouriteRefusal::kNoName},
      {u" . ", FavouriteRefusal::kNoName},
      {u"..\\x", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a\\b", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a/b", FavouriteRefusal::kNameForbiddenCharacter},
      {u"C:x", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a*", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a?", FavouriteRefusal::kNameForbiddenCharacter},
      {u"\"a\"", FavouriteRefusal::kNameForbiddenCharacter},
      {u"<a>", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a|b", FavouriteRefusal::kNameForbiddenCharacter},
      {u"a\tb", FavouriteRefusal::kNameForbiddenCharacter},
      {u16(u"a\0b", 3), FavouriteRefusal::kNameForbiddenCharacter},
      {u"\x1F", FavouriteRefusal::kNameForbiddenCharacter},
      {u"con", FavouriteRefusal::kNameReservedDevice},
      {u"NUL.txt", FavouriteRefusal::kNameReservedDevice},
      {u"Aux .x", FavouriteRefusal::kNameReservedDevice},
      {u"com1", FavouriteRefusal::kNameReservedDevice},
      {u"LPT9", FavouriteRefusal::kNameReservedDevice},
      {u"COM\u00B9", FavouriteRefusal::kNameReservedDevice},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckFavouriteName(c.name), c.refusal) << ToUtf8(c.name);
}

// Forbidden characters become blanks that collapse and are trimmed, and a 200-unit title is cut to
// 127 units. A surrogate pair at the limit is dropped whole: 126 + 2 units would be 128, while 125
// + 2 = 127 fits.
TEST(FavouriteName, ProposalFromThePageTitle) {
  struct Case {
    u16 title;
    u16 proposal;
  };
  const Case cases[] = {
      {u"Caldrevan - 游戏", u"Caldrevan - 游戏"},
      {u"Vintro: Caldrevan | 卡德", u"Vintro Caldrevan 卡德"},
      {u"  a/b\\c  ", u"a b c"},
      {u"what?*", u"what"},
      {u"", u""},
      {u16(200, u'x'), u16(127, u'x')},
      {u16(126, u'x') + u"\U0001F600", u16(126, u'x')},  // a pair is not cut in half
      {u16(125, u'x') + u"\U0001F600", u16(125, u'x') + u"\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProposedFavouriteName(c.title), c.proposal) << ToUtf8(c.title);
    // An empty title proposes an empty name, which the check refuses, so only non-empty proposals
    // are checked.
    if (!c.proposal.empty()) {
      EXPECT_EQ(CheckFavouriteName(c.proposal), FavouriteRefusal::kNone) << ToUtf8(c.title);
    }
  }
}

TEST(FavouriteFile, PathIsFolderNameAndExtensionAndNeverCut) {
  const u16 address = u"http://g.test/play";
  struct Case {
    u16 folder, name, path;
    FavouriteRefusal refusal;
  };
  // 253 units plus the separator, a one-unit name and ".url" make 259, the most that fits below
  // kFavouritePathUnits; a two-unit name makes 260 and is refused.
  const u16 deep = u"C:\\" + u16(250, u'f');  // 253 units: + "\" + name + ".url"
  // A folder ending in a separator gets no second one, and a name with separators is refused
  // before any path is built.
  const Case cases[] = {
      {u"C:\\users\\ann\\Favorites", u"卡德", u"C:\\users\\ann\\Favorites\\卡德.url", FavouriteRefusal::kNone},
      {u"C:\\users\\ann\\Favorites\\", u"a", u"C:\\users\\ann\\Favorites\\a.url", FavouriteRefusal::kNone},
      {deep, u"a", deep + u"\\a.url", FavouriteRefusal::kNone},  // 259 units
      {deep, u"ab", u"", FavouriteRefusal::kPathTooLong},
      {u"", u"a", u"", FavouriteRefusal::kNoFolder},  // never the root of the current drive
      {u"C:\\Fav", u"..\\..\\Startup\\x", u"", FavouriteRefusal::kNameForbiddenCharacter},
      {u"", u"", u"", FavouriteRefusal::kNoName},  // the name is checked first
  };
  for (const Case& c : cases) {
    const FavouriteFile file = PlanFavouriteFile(c.folder, c.name, address, ToGbk);
    EXPECT_EQ(file.refusal, c.refusal) << ToUtf8(c.name);
    EXPECT_EQ(file.path, c.path) << ToUtf8(c.name);
    EXPECT_EQ(file.bytes, c.refusal == FavouriteRefusal::kNone ? ExpectedFile("http://g.test/play") : "")
        << ToUtf8(c.name);
  }
  // With the folder and the name accepted, the address is checked last, and its refusal still
  // leaves the path empty.
  const FavouriteFile noPage = PlanFavouriteFile(u"C:\\Fav", u"a", u"", ToGbk);
  EXPECT_EQ(noPage.refusal, FavouriteRefusal::kNoAddress);
  EXPECT_TRUE(noPage.path.empty());
}

// kPathTooLong is the one refusal outside the name itself that lets the player retry, since a
// shorter name can make the path fit.
TEST(FavouriteDialogRules, EveryRefusalIsExplainedAndOnlyNameProblemsLetThePlayerRetry) {
  struct Case {
    FavouriteRefusal refusal;
    bool retry;
  };
  const Case cases[] = {
      {FavouriteRefusal::kNoName, true},
      {FavouriteRefusal::kNameTooLong, true},
      {FavouriteRefusal::kNameForbiddenCharacter, true},
      {FavouriteRefusal::kNameReservedDevice, true},
      {FavouriteRefusal::kPathTooLong, true},
      {FavouriteRefusal::kNoFolder, false},
      {FavouriteRefusal::kNoAddress, false},
      {FavouriteRefusal::kAddressControlCharacter, false},
      {FavouriteRefusal::kAddressNotInCodePage, false},
      {FavouriteRefusal::kAddressTooLong, false},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(u16view(FavouriteRefusalMessage(c.refusal)).empty()) << static_cast<int>(c.refusal);
    EXPECT_EQ(RefusalLetsThePlayerRetry(c.refusal), c.retry) << static_cast<int>(c.refusal);
  }
}

}  // namespace
}  // namespace verev::services
