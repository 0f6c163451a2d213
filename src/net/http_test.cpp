#include "net/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace verev::net {
namespace {

TEST(HttpLogic, HeaderBlockIsTheFixedSeventyFourCharacters) {
  EXPECT_EQ(u16view(kRequestHeaders).size(), kRequestHeadersLength);
  EXPECT_NE(u16view(kRequestHeaders).find(u"zh-cn \r\n"), u16view::npos);
}

TEST(HttpLogic, SplitUrlCases) {
  const struct {
    const char16_t* url;
    SchemeStep step;
    const char16_t* host;
    uint16_t port;
    const char16_t* object;
  } cases[] = {
      {u"http://stat.test/active.htm?tag=a&ver=1", SchemeStep::kRequire, u"stat.test", 80,
       u"active.htm?tag=a&ver=1"},
      {u"HTTP://stat.test/a", SchemeStep::kRequire, u"stat.test", 80, u"a"},
      {u"http://h:8080", SchemeStep::kSkip, u"h", 8080, u""},
      {u"http://h:8080/", SchemeStep::kSkip, u"h", 8080, u""},
      {u"http://127.0.0.1:18173/dir/f.exe", SchemeStep::kSkip, u"127.0.0.1", 18173, u"dir/f.exe"},
      // Downloads skip seven characters whatever they are.
      {u"xxxxxxxhost/p", SchemeStep::kSkip, u"host", 80, u"p"},
      {u"127.0.0.1:9/update/ConfigEfVintro.htm", SchemeStep::kNone, u"127.0.0.1", 9,
       u"update/ConfigEfVintro.htm"},
      // The port reads like a C decimal conversion: digits up to the first other character.
      {u"http://h:81x/p", SchemeStep::kSkip, u"h", 81, u"p"},
      {u"http://h:/p", SchemeStep::kSkip, u"h", 0, u"p"},
      {u"http://h/a/b:c", SchemeStep::kSkip, u"h", 80, u"a/b:c"},
  };
  for (const auto& c : cases) {
    const auto parts = SplitUrl(c.url, c.step);
    ASSERT_TRUE(parts) << ToUtf8(c.url);
    EXPECT_EQ(parts->host, c.host) << ToUtf8(c.url);
    EXPECT_EQ(parts->port, c.port) << ToUtf8(c.url);
    EXPECT_EQ(parts->object, c.object) << ToUtf8(c.url);
  }
}

TEST(HttpLogic, SplitUrlRefusals) {
  const u16 longHost = u"http://" + u16(260, u'h') + u"/p";
  const u16 longObject = u"http://h/" + u16(512, u'p');
  const struct {
    u16 url;
    SchemeStep step;
  } cases[] = {
      {u"https://h/p", SchemeStep::kRequire},
      {u"ftp://h/p", SchemeStep::kRequire},
      {u"h/p", SchemeStep::kRequire},
      {u"http://", SchemeStep::kSkip},
      {u"http:///p", SchemeStep::kSkip},
      {u"http://h:70000/p", SchemeStep::kSkip},
      {u"http://h:-1/p", SchemeStep::kSkip},
      {longHost, SchemeStep::kSkip},
      {longObject, SchemeStep::kSkip},
  };
  for (const auto& c : cases) EXPECT_FALSE(SplitUrl(c.url, c.step)) << ToUtf8(c.url);

  // The limits themselves are accepted.
  EXPECT_TRUE(SplitUrl(u"http://" + u16(259, u'h') + u"/" + u16(511, u'p'), SchemeStep::kSkip));
}

// The host reached is what is trusted, never text elsewhere in the address.
TEST(HttpLogic, TrustedUrlComparesTheHostItConnectsTo) {
  const std::array<u16, 3> domains = {u"vintro.test", u"", u"127.0.0.1"};
  const struct {
    u16 url;
    bool trusted;
  } cases[] = {
      {u"http://vintro.test/x.exe", true},
      {u"http://dl.vintro.test/x.exe", true},
      {u"http://a.b.vintro.test/x.exe", true},
      {u"http://vintro.test", true},
      {u"HTTP://dl.vintro.test/x.exe", true},
      {u"http://DL.VINTRO.Test/x.exe", true},        // DNS names ignore letter case
      {u"http://dl.vintro.test:8080/x.exe", true},   // a port
      {u"http://dl.vintro.test:65535/x.exe", true},
      {u"http://dl.vintro.test:65536/x.exe", false},  // no port: SplitUrl refuses the address
      {u"http://dl.vintro.test:99999999999/x.exe", false},
      {u"http://dl.vintro.test./x.exe", true},       // the absolute form of the same name
      {u"http://127.0.0.1:18173/dl/x.exe", true},
      {u"http://other.host/x.exe", false},
      {u"", false},
      // Bypass attempts.
      {u"http://vintro.test@evil.host/x.exe", false},      // userinfo
      {u"http://evil.host@vintro.test/x.exe", false},      // any userinfo: the connection would not parse it
      {u"http://vintro.test:80@evil.host/x.exe", false},
      {u"http://evil.host/vintro.test/x.exe", false},      // path
      {u"http://evil.host/?vintro.test", false},           // query
      {u"http://evil.host?.vintro.test", false},
      {u"http://evil.host/#vintro.test", false},           // fragment
      {u"http://evil.host#.vintro.test/", false},
      {u"http://evilvintro.test/x.exe", false},            // a suffix without a dot
      {u"http://vintro.test.evil.host/x.exe", false},
      {u"http://evil.host:vintro.test/x.exe", false},      // a port that is no number
      {u"http://[::1]/x.exe", false},                      // IPv6 brackets
      {u"http://[vintro.test]/x.exe", false},
      {u"http://[::ffff:127.0.0.1]:18173/x.exe", false},
      {u"http://evil.host./x.exe", false},                 // a trailing dot
      {u"http://evilvintro.test./x.exe", false},
      {u"http://vintro.test../x.exe", false},              // an empty label
      {u"http://.vintro.test/x.exe", false},
      {u"http://evil.host\\.vintro.test/x.exe", false},   // backslash tricks
      {u"http://evil.host\\@vintro.test/x.exe", false},
      {u"http:\\\\vintro.test\\x.exe", false},
      {u"vintro.test/x.exe", false},                       // missing scheme
      {u"//vintro.test/x.exe", false},
      {u"xxxxxxxvintro.test/x.exe", false},                // seven characters a download would skip
      {u"https://vintro.test/x.exe", false},
      {u" http://vintro.test/x.exe", false},
      {u"http://vintro%2etest/x.exe", false},
      {u"http://vin tro.test/x.exe", false},
      {u"http://x.127.0.0.1/x.exe", false},                // an address literal names one host
      {u"http://127.0.0.1.evil.host/x.exe", false},
      {u"http://127.1:18173/x.exe", false},
      {u"http://" + u16(260, u'a') + u".vintro.test/x.exe", false},  // longer than a host may be
  };
  for (const auto& c : cases) EXPECT_EQ(IsTrustedUrl(c.url, domains), c.trusted) << ToUtf8(c.url);

  // Entries compare the same way whatever their own letter case or trailing dot.
  EXPECT_TRUE(IsTrustedUrl(u"http://dl.vintro.test/x.exe", {u"VINTRO.TEST.", u"", u""}));
  // An empty entry must not trust everything.
  EXPECT_FALSE(IsTrustedUrl(u"http://other.host/x.exe", {u"", u"", u""}));
  EXPECT_FALSE(IsTrustedUrl(u"http://other.host./x.exe", {u".", u"", u""}));
}

TEST(HttpLogic, OnlyStatus404IsRejected) {
  EXPECT_TRUE(IsRejectedStatus(u"404"));
  for (const char16_t* s : {u"200", u"500", u"403", u"4040", u"", u"abc", u"40"}) {
    EXPECT_FALSE(IsRejectedStatus(s)) << ToUtf8(s);
  }
}

TEST(HttpLogic, ProgressPercent) {
  EXPECT_EQ(ProgressPercent(0, 1000), 0);
  EXPECT_EQ(ProgressPercent(512, 1000), 51);
  EXPECT_EQ(ProgressPercent(1000, 1000), 100);
  EXPECT_EQ(ProgressPercent(0, 0), 100);  // an empty body must not divide by zero
  // Four gigabytes times 100 overflows 32 bits.
  EXPECT_EQ(ProgressPercent(0xFFFFFFF0u, 0xFFFFFFFFu), 99);
  EXPECT_EQ(ProgressPercent(0xFFFFFFFFu, 0xFFFFFFFFu), 100);
  // More than announced stays at 100, however much more.
  EXPECT_EQ(ProgressPercent(2000, 1000), 100);
  EXPECT_EQ(ProgressPercent(uint64_t(1) << 40, 1), 100);
  EXPECT_EQ(ProgressPercent(UINT64_MAX, 0x80000001u), 100);
  // Lengths past 2^31 are no negative numbers.
  EXPECT_EQ(ProgressPercent(0x40000000u, 0x80000000u), 50);
  EXPECT_EQ(ProgressPercent(0x7FFFFFFFu, 0x80000001u), 99);
}

TEST(HttpLogic, ProgressIsHandedOnOnlyWhenThePercentageChanges) {
  const struct {
    const char* what;
    uint32_t length;
    std::vector<uint64_t> totals;
    std::vector<int> reported;
  } cases[] = {
      {"many chunks per percent", 100000, {0, 512, 999, 1000, 1024, 1999, 2000, 100000, 100000}, {0, 1, 2, 100}},
      {"the first figure is always handed on", 1000, {512}, {51}},
      {"more than announced", 1000, {512, 1024, 1536, 2000, 2000}, {51, 100}},
      {"nothing announced", 0, {0, 512, 0}, {100}},
      {"a length past 2^31", 0xC0000000u, {0x30000000u, 0x30000001u, 0x60000000u, 0xC0000000u, 0x100000000u},
       {25, 50, 100}},
  };
  for (const auto& c : cases) {
    ProgressTracker tracker(c.length);
    std::vector<int> reported;
    for (uint64_t total : c.totals) {
      if (const std::optional<int> percent = tracker.Update(total)) reported.push_back(*percent);
    }
    EXPECT_EQ(reported, c.reported) << c.what;
  }
}

// A scripted body source: hands out `body` in pieces of at most `piece` bytes,
// then fails or answers 0 as told.
struct FakeBody {
  std::string body;
  size_t piece = 1 << 20;
  bool failAtEnd = false;   // a dropped connection: the read fails
  size_t failWriteAt = 0;   // 0: never; n: the n-th write fails
  bool seekAnswersZero = false;
  size_t cancelAfterReads = 0;  // 0: never

  size_t pos = 0, reads = 0, writes = 0;
  std::string written;
  std::vector<int> percents;

  BodySteps Steps() {
    BodySteps s;
    s.read = [this](std::span<uint8_t> buf) -> std::optional<size_t> {
      ++reads;
      if (pos == body.size() && failAtEnd) return std::nullopt;
      const size_t n = std::min({buf.size(), piece, body.size() - pos});
      std::copy_n(body.data() + pos, n, buf.data());
      pos += n;
      return n;
    };
    s.write = [this](std::span<const uint8_t> bytes) {
      if (++writes == failWriteAt) return false;
      written.append(bytes.begin(), bytes.end());
      return true;
    };
    s.seek = [this](uint64_t total) { return !(seekAnswersZero && total > 0); };
    s.progress = [this](int p) { percents.push_back(p); };
    s.cancelled = [this] { return cancelAfterReads != 0 && reads >= cancelAfterReads; };
    return s;
  }
};

std::string Pattern(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s.push_back(char(i % 256));
  return s;
}

TEST(HttpLogic, CopyBodyWritesEverythingAndReportsRisingProgress) {
  FakeBody f{Pattern(1300)};
  const BodyOutcome out = CopyBody(1300, 512, f.Steps());
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(out.total, 1300u);
  EXPECT_EQ(f.written, f.body);
  EXPECT_EQ(f.percents, (std::vector<int>{39, 78, 100}));  // the final 0-byte read changes nothing
}

TEST(HttpLogic, CopyBodySuccessRule) {
  // A body longer than announced is written completely and counts as success.
  FakeBody longer{Pattern(2000)};
  BodyOutcome out = CopyBody(1000, 512, longer.Steps());
  EXPECT_TRUE(out.complete);
  EXPECT_EQ(longer.written.size(), 2000u);
  EXPECT_EQ(longer.percents, (std::vector<int>{51, 100}));  // never above 100, and 100 once

  // A connection dropped after part of the body: failure, the part stays written.
  FakeBody cut{Pattern(700), 1 << 20, true};
  out = CopyBody(1400, 512, cut.Steps());
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(out.total, 700u);
  EXPECT_EQ(cut.written, cut.body);

  // Fewer bytes than announced with a clean end is still failure.
  FakeBody shortBody{Pattern(100)};
  EXPECT_FALSE(CopyBody(101, 512, shortBody.Steps()).complete);

  // An empty body announced as empty is complete.
  FakeBody empty{""};
  EXPECT_TRUE(CopyBody(0, 512, empty.Steps()).complete);
  EXPECT_EQ(empty.percents, (std::vector<int>{100}));
}

TEST(HttpLogic, CopyBodyFailsWhenAWriteFails) {
  FakeBody f{Pattern(1500)};
  f.failWriteAt = 2;
  const BodyOutcome out = CopyBody(1500, 512, f.Steps());
  EXPECT_FALSE(out.complete);  // a disk that refuses bytes must not give a "complete" file
  EXPECT_EQ(f.reads, 2u);
  EXPECT_EQ(f.written.size(), 512u);
}

TEST(HttpLogic, CopyBodyStopsOnCancelAndOnASeekAnsweringZero) {
  FakeBody slow{Pattern(4096), 512};
  slow.cancelAfterReads = 2;
  BodyOutcome out = CopyBody(4096, 512, slow.Steps());
  EXPECT_FALSE(out.complete);
  EXPECT_EQ(slow.reads, 2u);

  // Even when the last byte arrived, a cancelled copy is not complete.
  FakeBody all{Pattern(512)};
  all.cancelAfterReads = 1;
  EXPECT_FALSE(CopyBody(512, 512, all.Steps()).complete);

  FakeBody seek{Pattern(2048), 512};
  seek.seekAnswersZero = true;
  out = CopyBody(2048, 512, seek.Steps());
  EXPECT_EQ(seek.reads, 1u);
  EXPECT_FALSE(out.complete);
}

}  // namespace
}  // namespace verev::net
