/*
 * Checks ReadIniValue through ParseUpdateConfig: a table of texts with the two values each should
 * yield, the limits counted in decoded units, non-ASCII bytes around the names, and BoundedBody's
 * limit. The double-byte decoder lets unit counts differ from byte counts.
 */
#include "net/update_config.h"

#include <gtest/gtest.h>

#include <string>

namespace verev::net {
namespace {

// A stand-in for a double-byte ANSI code page: a byte from 0x81 up starts a
// two-byte character, which decodes to one UTF-16 unit.
u16 DecodeDoubleByte(std::string_view bytes) {
  u16 out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    // A lead byte of 0x81 or more with a byte after it becomes one unit, 0x4E00 plus the trail
    // byte; a lead at the very end decodes as itself, so "\xB0\x41" gives 0x4E41.
    if (lead >= 0x81 && i + 1 < bytes.size()) {
      out.push_back(char16_t(0x4E00 + static_cast<uint8_t>(bytes[++i])));
    } else {
      out.push_back(char16_t(lead));
    }
  }
  return out;
}

// A 32-character ASCII value, expected back as FromAscii of itself.
constexpr char kKey[] = "0123456789abcdef0123456789ab3001";

TEST(UpdateConfig, ReadsLikeTheProfileApi) {
  const std::string key = kKey;
  const struct {
    const char* what;
    std::string text;
    // Expected values; an empty one means the key was not found or had no value.
    u16 versionKey;
    u16 address;
  } cases[] = {
      {"as the server writes it", "[VerKey]\r\nEfVintro=" + key + "\r\nUpdAddr=http://h/x.exe\r\n",
       FromAscii(key), u"http://h/x.exe"},
      {"line feeds only, no final line end", "[VerKey]\nUpdAddr=http://h/x.exe\nEfVintro=" + key,
       FromAscii(key), u"http://h/x.exe"},
      {"names in any letter case", "[verkey]\nEFVINTRO=" + key + "\nupdaddr=http://h/x.exe\n",
       FromAscii(key), u"http://h/x.exe"},
      {"blanks around names and values", "  [VerKey]  \n \t EfVintro \t=  " + key + " \t\nUpdAddr=\t http://h/x.exe  \n",
       FromAscii(key), u"http://h/x.exe"},
      {"quotes are stripped", "[VerKey]\nEfVintro=\"" + key + "\"\nUpdAddr='http://h/x.exe'\n",
       FromAscii(key), u"http://h/x.exe"},
      {"unpaired or mixed quotes stay", "[VerKey]\nEfVintro=\"abc\nUpdAddr='http://h/x.exe\"\n",
       u"\"abc", u"'http://h/x.exe\""},
      {"blanks inside quotes stay", "[VerKey]\nEfVintro=\" a b \"\n", u" a b ", u""},
      {"the first line of a key wins", "[VerKey]\nEfVintro=first\nEfVintro=second\n", u"first", u""},
      {"only the first section of the name is read",
       "[VerKey]\nEfVintro=first\n[VerKey]\nEfVintro=second\nUpdAddr=http://h/x.exe\n", u"first", u""},
      {"keys of other sections or of no section", "EfVintro=none\n[Other]\nEfVintro=other\n[VerKey]\nUpdAddr=a\n",
       u"", u"a"},
      {"similar names are other keys", "[VerKey]\nEfVintro2=a\nEf Vintro=b\n;EfVintro=c\n[VerKey2]\n", u"", u""},
      {"a '=' in the value belongs to it", "[VerKey]\nUpdAddr=http://h/get?f=x.exe&v=1\n", u"",
       u"http://h/get?f=x.exe&v=1"},
      {"a key without '=' or value is empty", "[VerKey]\nEfVintro\nUpdAddr=\n", u"", u""},
      {"no section at all (an error page)", "<html><body>500</body></html>", u"", u""},
      {"empty body", "", u"", u""},
      {"UTF-8 byte order mark", "\xEF\xBB\xBF[VerKey]\r\nEfVintro=" + key + "\r\n", FromAscii(key), u""},
      {"a NUL byte ends the value", std::string("[VerKey]\nEfVintro=ab\0cd\n", 24), u"ab", u""},
      {"old Mac line ends", "[VerKey]\rEfVintro=" + key + "\rUpdAddr=a\r", FromAscii(key), u"a"},
  };
  // Every case runs through the double-byte decoder, so ASCII-only texts decode byte for byte.
  for (const auto& c : cases) {
    const UpdateConfigValues values = ParseUpdateConfig(c.text, DecodeDoubleByte);
    EXPECT_EQ(values.versionKey, c.versionKey) << c.what;
    EXPECT_EQ(values.updateAddress, c.address) << c.what;
  }
}

TEST(UpdateConfig, ValuesAreCutAtTheirLimitsInDecodedUnits) {
  const std::string longKey(70, 'a');
  // 609 bytes in all, so the address keeps its first 511 characters, as the key keeps 63 of its
  // 70.
  const std::string longAddress = "http://h/" + std::string(600, 'p');
  UpdateConfigValues values =
      ParseUpdateConfig("[VerKey]\nEfVintro=" + longKey + "\nUpdAddr=" + longAddress + "\n", DecodeDoubleByte);
  EXPECT_EQ(values.versionKey, u16(63, u'a'));
  EXPECT_EQ(values.updateAddress, FromAscii(longAddress.substr(0, 511)));

  // 64 two-byte characters are 128 bytes but 64 units: 63 whole characters stay.
  std::string wide;
  for (int i = 0; i < 64; ++i) wide += "\xB0\x41";
  // The 128 value bytes decode to 64 units of 0x4E41, and the limit of 63 units drops the last
  // one, since the cut comes after decoding.
  values = ParseUpdateConfig("[VerKey]\nEfVintro=" + wide + "\n", DecodeDoubleByte);
  EXPECT_EQ(values.versionKey, u16(63, char16_t(0x4E41)));

  // Quotes go before the limit counts.
  values = ParseUpdateConfig("[VerKey]\nEfVintro=\"" + std::string(63, 'b') + "\"\n", DecodeDoubleByte);
  EXPECT_EQ(values.versionKey, u16(63, u'b'));
}

// Trail bytes of double-byte characters never look like the INI's own marks.
TEST(UpdateConfig, DoubleByteTextAroundTheKeysIsHarmless) {
  // The first header's name holds non-ASCII bytes, so its EfVintro is never read. In [VerKey], the
  // line with non-ASCII bytes before '=' matches no key, and the two bytes in the address decode
  // to one unit.
  const std::string text = "[\xB8\xFC\xD0\xC2]\nEfVintro=x\n[VerKey]\n\xB5\xD8\xD6\xB7=y\nUpdAddr=http://h/\xB8\xFC.exe\n";
  const UpdateConfigValues values = ParseUpdateConfig(text, DecodeDoubleByte);
  EXPECT_EQ(values.versionKey, u"");
  EXPECT_EQ(values.updateAddress, u"http://h/" + u16(1, char16_t(0x4E00 + 0xFC)) + u".exe");
}

TEST(UpdateConfig, BoundedBodyKeepsAtMostItsLimit) {
  const uint8_t chunk[4] = {'a', 'b', 'c', 'd'};
  // Limit 10: two 4-byte chunks fit, and a third would make 12 and is refused whole. Then 2 more
  // bytes reach exactly 10, and after that only an empty append succeeds, since 0 is not more than
  // the 0 bytes of room left.
  BoundedBody body(10);
  EXPECT_TRUE(body.Append(chunk));
  EXPECT_TRUE(body.Append(chunk));
  EXPECT_FALSE(body.Append(chunk));  // 12 bytes would pass the limit
  EXPECT_EQ(body.Bytes(), "abcdabcd");
  EXPECT_TRUE(body.Append(std::span(chunk, 2)));  // exactly the limit
  EXPECT_EQ(body.Bytes().size(), 10u);
  EXPECT_FALSE(body.Append(std::span(chunk, 1)));
  EXPECT_TRUE(body.Append({}));
}

}  // namespace
}  // namespace verev::net
