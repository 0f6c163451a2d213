/*
 * Holds the platform-independent half of the usage counters: each counter's INI key and ping page,
 * the parsing, increment and printing of the stored count, and the final ping address. ParseCount,
 * NextCount and CountText together form the read-modify-write that IncrementCounter drives. The
 * count saturates at the largest uint32_t instead of wrapping.
 */
#include "app/stats.h"

#include <limits>

#include "base/build_config.h"

namespace verev::stats {
namespace {

constexpr uint32_t kMaxCount = std::numeric_limits<uint32_t>::max();

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; }

// For example, Page(u"install.htm", u"efvintro") gives "install.htm?tag=efvintro&ver=" followed by
// build::kVersion.
u16 Page(u16view file, u16view tag) { return u16(file) + u"?tag=" + u16(tag) + u"&ver=" + build::kVersion; }

}  // namespace

u16 CounterKey(Counter counter) {
  switch (counter) {
    case Counter::kInst: return u"Inst";
    case Counter::kUnInst: return u"UnInst";
    case Counter::kGame: return u"Game";
    case Counter::kVintro: return u"Vintro";
  }
  return {};
}

u16 PingPage(Counter counter) {
  switch (counter) {
    case Counter::kInst: return Page(u"install.htm", u"efvintro");
    case Counter::kUnInst: return Page(u"uninstall.htm", u"efvintro");
    case Counter::kGame: return Page(u"active.htm", u"efvintro");
    case Counter::kVintro: return Page(u"active.htm", u"websina");
  }
  return {};
}

uint32_t ParseCount(u16view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i < text.size() && text[i] == u'+') ++i;
  // The value is kept in 64 bits, so one more digit than 32 bits hold cannot overflow before the
  // check: at most 4294967295 times 10 plus 9.
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - u'0');
    if (value > kMaxCount) return kMaxCount;
  }
  return static_cast<uint32_t>(value);
}

uint32_t NextCount(uint32_t count) { return count == kMaxCount ? count : count + 1; }

u16 CountText(uint32_t count) { return FromAscii(std::to_string(count)); }

u16 PingAddress(u16view pageAddress, uint32_t count) {
  u16 address = u16(pageAddress) + u"&count=" + CountText(count);
  // The cut keeps the first kPingAddressUnits - 1 units and leaves room for the terminator. A long
  // page address can therefore lose the whole "&count=" suffix.
  if (address.size() > kPingAddressUnits - 1) address.resize(kPingAddressUnits - 1);
  return address;
}

}  // namespace verev::stats
