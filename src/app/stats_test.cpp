/*
 * Pins the exact strings and arithmetic of the counters. It checks each counter's INI key and ping
 * page, ParseCount on blanks, signs, junk and overflow, the saturation of NextCount, the unsigned
 * decimal output, and the cut of the ping address to its buffer.
 */
#include "app/stats.h"

#include <gtest/gtest.h>

namespace verev::stats {
namespace {

TEST(Counters, KeysAndPingPages) {
  struct Case {
    Counter counter;
    u16 key;
    u16 page;
  };
  const Case cases[] = {
      {Counter::kInst, u"Inst", u"install.htm?tag=efvintro&ver=3.0.0.1"},
      {Counter::kUnInst, u"UnInst", u"uninstall.htm?tag=efvintro&ver=3.0.0.1"},
      {Counter::kGame, u"Game", u"active.htm?tag=efvintro&ver=3.0.0.1"},
      {Counter::kVintro, u"Vintro", u"active.htm?tag=websina&ver=3.0.0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CounterKey(c.counter), c.key);
    EXPECT_EQ(PingPage(c.counter), c.page) << ToUtf8(c.key);
  }
}

TEST(ParseCount, ReadsTheStoredText) {
  struct Case {
    u16 text;
    uint32_t count;
  };
  // 4294967295 is exactly the largest uint32_t and parses unchanged. 99999999999 passes that limit
  // while its digits are read, and stops there.
  const Case cases[] = {
      {u"41", 41},
      {u"0", 0},
      {u"", 0},
      {u"abc", 0},
      {u"  7", 7},
      {u"+12", 12},
      {u"12x", 12},
      {u"4294967295", 4294967295u},
      {u"3000000000", 3000000000u},  // beyond a signed 32-bit number, still a count
      {u"99999999999", 4294967295u},
      {u"-5", 0},  // a negative number is no count
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCount(c.text), c.count) << ToUtf8(c.text);
}

TEST(NextCount, AddsOneAndStopsAtTheLargest) {
  EXPECT_EQ(NextCount(0), 1u);
  EXPECT_EQ(NextCount(41), 42u);
  EXPECT_EQ(NextCount(4294967294u), 4294967295u);
  EXPECT_EQ(NextCount(4294967295u), 4294967295u);
}

TEST(CountText, IsUnsignedDecimal) {
  EXPECT_EQ(CountText(42), u"42");
  EXPECT_EQ(CountText(0), u"0");
  EXPECT_EQ(CountText(4294967295u), u"4294967295");
}

TEST(PingAddress, AppendsTheNewCount) {
  EXPECT_EQ(PingAddress(u"http://127.0.0.1:18173/install.htm?tag=efvintro&ver=3.0.0.1", 42),
            u"http://127.0.0.1:18173/install.htm?tag=efvintro&ver=3.0.0.1&count=42");
}

TEST(PingAddress, NeverExceedsItsBuffer) {
  // The 600 'a's alone make the page longer than 511 units. The cut therefore drops all of
  // "&count=1" and leaves only the first 511 units of the page.
  const u16 page = u"http://h/" + u16(600, u'a');
  const u16 address = PingAddress(page, 1);
  EXPECT_EQ(address.size(), kPingAddressUnits - 1);
  EXPECT_EQ(address, page.substr(0, kPingAddressUnits - 1));
}

}  // namespace
}  // namespace verev::stats
