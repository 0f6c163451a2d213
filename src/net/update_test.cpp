/*
 * Tests the platform-free update rules that the Windows side combines. A local key is built from
 * an executable's MD5 text and the version, and compared with the configured key to decide on an
 * update. A downloaded file is accepted only if its digest matches the key's first 28 digits.
 * Separately, the stored "UpdTime" and "DisableDays" bytes and the current UTC time decide whether
 * an automatic check is due today.
 */
#include "net/update.h"

#include <gtest/gtest.h>

namespace verev::net {
namespace {

// A 32-digit lower-case hex text in the form of an MD5 digest; its first 28 units are
// "0123456789abcdef0123456789ab".
constexpr char16_t kDigest[] = u"0123456789abcdef0123456789abcdef";

// The key is the digest cut to 28 units followed by the version with its dots removed, so 28 + 4 =
// 32 units here.
TEST(UpdateLogic, LocalVersionKeyKeepsTwentyEightDigitsThenTheVersionDigits) {
  EXPECT_EQ(VersionSuffix(u"3.0.0.1"), u"3001");
  EXPECT_EQ(LocalVersionKey(kDigest, u"3.0.0.1"), u"0123456789abcdef0123456789ab3001");
  EXPECT_EQ(LocalVersionKey(kDigest, u"3.0.0.1").size(), 32u);
}

// The configured key is compared with the local key as a whole, ignoring letter case. An empty
// configured key or an absent local key never counts as an update.
TEST(UpdateLogic, UpdateDecision) {
  const u16 local = LocalVersionKey(kDigest, u"3.0.0.1");
  const struct {
    u16 configured;
    bool update;
  } cases[] = {
      {local, false},
      {u"0123456789ABCDEF0123456789AB3001", false},  // letter case alone is no difference
      {u"0123456789abcdef0123456789abcdef", true},   // the bare digest: another tail
      {u"0123456789abcdef0123456789ab3002", true},
      {u"0123456789abcdef0123456789ab300", true},
      {u"", false},  // missing key or failed fetch
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUpdateAvailable(c.configured, local), c.update) << ToUtf8(c.configured);
  }
  // No local key (the executable could not be read): never an update.
  EXPECT_FALSE(IsUpdateAvailable(u"ffffffffffffffffffffffffffff3001", std::nullopt));
}

// Only the first 28 units of the key are compared with the first 28 of the digest, ignoring case.
// Both must be hex digits, and both must be at least 28 units long.
TEST(UpdateLogic, DownloadedExecutableMustMatchTheConfiguredKey) {
  const struct {
    const char* what;
    u16 downloadedHex;
    u16 configuredKey;
    bool matches;
  } cases[] = {
      {"the key of the download", kDigest, u"0123456789abcdef0123456789ab3001", true},
      {"only the first 28 digits count", kDigest, u"0123456789abcdef0123456789abffff", true},
      {"exactly 28 digits", kDigest, u"0123456789abcdef0123456789ab", true},
      {"letter case of the key", kDigest, u"0123456789ABCDEF0123456789AB3001", true},
      {"letter case of the digest", u"0123456789ABCDEF0123456789ABCDEF", u"0123456789abcdef0123456789ab3001", true},
      {"last digest digit differs", kDigest, u"0123456789abcdef0123456789aa3001", false},
      {"first digit differs", kDigest, u"1123456789abcdef0123456789ab3001", false},
      {"key of 27 digits", kDigest, u"0123456789abcdef0123456789a", false},
      {"empty key", kDigest, u"", false},
      {"non-hex key that matches a non-hex digest", u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz", u"zzzzzzzzzzzzzzzzzzzzzzzzzzzz3001", false},
      {"key with a blank inside the digits", kDigest, u"0123456789abcdef0123456789a 3001", false},
      {"no digest (file unreadable)", u"", u"0123456789abcdef0123456789ab3001", false},
      {"short digest", u"0123456789abcdef", u"0123456789abcdef", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DownloadMatchesVersionKey(c.downloadedHex, c.configuredKey), c.matches) << c.what;
  }
}

// Four of the eight roles skip the automatic check; a forced check ignores this table.
TEST(UpdateLogic, RolesThatSkipTheAutomaticCheck) {
  const struct {
    StartRole role;
    bool skips;
  } cases[] = {{StartRole::kFirstRun, true},  {StartRole::kChannel, true},
               {StartRole::kShortcut, false}, {StartRole::kInstalled, false},
               {StartRole::kUninstall, true}, {StartRole::kUpdate, false},
               {StartRole::kGameTab, true},   {StartRole::kHallPage, false}};
  for (const auto& c : cases) EXPECT_EQ(SkipsAutomaticCheck(c.role), c.skips) << int(c.role);
}

// Each field is a little-endian 16-bit word in SYSTEMTIME order (year, month, day of week, day,
// hour, minute, second, ms). So 2026 = 0x07EA gives EA 07, and 500 = 0x01F4 gives F4 01.
TEST(UpdateLogic, UpdTimeIsEightLittleEndianFields) {
  const UtcTime t{2026, 12, 6, 12, 15, 44, 51, 500};
  const UpdTimeBytes bytes = EncodeUpdTime(t);
  const UpdTimeBytes expected = {0xEA, 0x07, 12, 0, 6, 0, 12, 0, 15, 0, 44, 0, 51, 0, 0xF4, 0x01};
  EXPECT_EQ(bytes, expected);
  const UtcTime back = DecodeUpdTime(bytes);
  EXPECT_EQ(back.year, 2026);
  EXPECT_EQ(back.dayOfWeek, 6);
  EXPECT_EQ(back.milliseconds, 500);
}

// "Today" means the same year, month and day; the hour is ignored. A weekday listed in the four
// DisableDays bytes blocks the check whatever UpdTime holds.
TEST(UpdateLogic, DailyGate) {
  const UtcTime wednesday{2026, 12, 3, 9, 10, 0, 0, 0};  // 2026-12-09 is a Wednesday
  const UtcTime friday{2026, 12, 5, 11, 23, 59, 59, 999};
  const UtcTime thursday{2026, 12, 4, 10, 0, 0, 0, 0};
  const UpdTimeBytes none{};
  // Day 9 at hour 1, the same date as `wednesday`, which is at hour 10.
  const UpdTimeBytes updatedWednesday = EncodeUpdTime({2026, 12, 3, 9, 1, 0, 0, 0});
  const DisableDaysBytes noDays{};
  // Layout e, c, d, 0: Wednesday (3) and Friday (5) are listed.
  const DisableDaysBytes wedFri = {3, 5, 3, 0};

  const struct {
    const char* what;
    UpdTimeBytes updTime;
    DisableDaysBytes days;
    UtcTime now;
    bool due;
  } cases[] = {
      {"nothing stored", none, noDays, wednesday, true},
      {"updated earlier today (other hour)", updatedWednesday, noDays, wednesday, false},
      {"updated yesterday", updatedWednesday, noDays, thursday, true},
      {"same day of another month", EncodeUpdTime({2026, 11, 1, 9, 0, 0, 0, 0}), noDays, wednesday, true},
      {"same day of another year", EncodeUpdTime({2025, 12, 2, 9, 0, 0, 0, 0}), noDays, wednesday, true},
      {"disabled Wednesday", none, wedFri, wednesday, false},
      {"disabled Friday", none, wedFri, friday, false},
      {"Thursday not disabled", none, wedFri, thursday, true},
      // Sunday (0) counts only when the value as a whole is not zero.
      {"all-zero days never block Sunday", none, noDays, UtcTime{2026, 12, 0, 13, 0, 0, 0, 0}, true},
      {"Sunday among days", none, DisableDaysBytes{5, 0, 3, 0}, UtcTime{2026, 12, 0, 13, 0, 0, 0, 0}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsUpdateCheckDue(c.updTime, c.days, c.now), c.due) << c.what;
}

// Returns bytes {e, c, d, 0} from the milliseconds and two random draws; the worked cases below
// give the expected bytes.
TEST(UpdateLogic, DisableDaysFromMillisecondsAndDraws) {
  // The fresh-thread draws of the C runtime are 41 and 18467.
  EXPECT_EQ(ChooseDisableDays(500, 41, 18467), (DisableDaysBytes{5, 0, 3, 0}));
  // ms = 0: c = 48 % 7 = 6, e = 18474 % 7 = 1, d = 0.
  EXPECT_EQ(ChooseDisableDays(0, 41, 18467), (DisableDaysBytes{1, 6, 0, 0}));
  // d equal to c moves back one day. ms = 3: c = (41 + 7 - 3) % 7 = 45 % 7 = 3 = d -> d becomes 2; e = 18471 % 7 = 5.
  EXPECT_EQ(ChooseDisableDays(3, 41, 18467), (DisableDaysBytes{5, 3, 2, 0}));
  // e equal to c moves forward one day: equal draws make e = c.
  EXPECT_EQ(ChooseDisableDays(10, 100, 100), (DisableDaysBytes{(97 % 7 + 1) % 7, 97 % 7, 3, 0}));
  // Whatever the inputs, c differs from d and from e, and every day is a weekday.
  for (uint16_t ms = 0; ms < 1000; ms += 7) {
    // The second draw is fixed at 41 while the first varies across the generator's range,
    // including 0 and 32767.
    for (uint32_t r : {0u, 41u, 18467u, 32767u}) {
      const DisableDaysBytes days = ChooseDisableDays(ms, r, 41);
      EXPECT_NE(days[1], days[2]);
      EXPECT_NE(days[1], days[0]);
      EXPECT_LT(days[0], 7);
      EXPECT_LT(days[2], 7);
      EXPECT_EQ(days[3], 0);
    }
  }
}

}  // namespace
}  // namespace verev::net
