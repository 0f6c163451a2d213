/*
 * Checks ParseLeadingInt against C-library-style cases, including saturation at both ends, the
 * UTF-8 round trip with a surrogate pair, the rejection of malformed bytes, and case folding that
 * ignores non-ASCII letters.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace verev {
namespace {

TEST(ParseLeadingInt, FollowsTheCLibraryRules) {
  struct Case { const char16_t* in; int32_t want; };
  const Case cases[] = {
      {u"1234", 1234}, {u"  -12x", -12}, {u"+7", 7}, {u"", 0}, {u"abc", 0},
      {u"12 34", 12}, {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLeadingInt(c.in), c.want) << "input: " << ToUtf8(c.in);
}

TEST(Utf8, RoundTripsChineseAndRejectsMalformedBytes) {
  const u16 text = u"服-甲\U0001F600";
  u16 back;
  ASSERT_TRUE(FromUtf8(ToUtf8(text), back));
  EXPECT_EQ(back, text);

  u16 untouched = u"keep";
  // A cut-off three-byte sequence, an overlong encoding, an invalid lead byte and an encoded
  // surrogate; each must also leave the output as it was.
  for (const char* bad : {"\xE6\x9C", "\xC0\xAF", "\xFF", "\xED\xA0\x80"}) {
    EXPECT_FALSE(FromUtf8(bad, untouched)) << "bytes of length " << std::char_traits<char>::length(bad);
    EXPECT_EQ(untouched, u"keep");
  }
}

TEST(CaseFolding, IsAsciiOnly) {
  EXPECT_TRUE(EqualsNoCase(u"/NEWGM", u"/newgm"));
  // Ä and ä differ only outside ASCII, so folding must not match them.
  EXPECT_FALSE(EqualsNoCase(u"Ä", u"ä"));
  EXPECT_TRUE(ContainsNoCase(u"C:\\PROGRAMDATA\\VINTRO\\GAMELOGIN\\x.exe", u"\\vintro\\gamelogin"));
  EXPECT_FALSE(ContainsNoCase(u"ab", u"abc"));
}

}  // namespace
}  // namespace verev
