// The usage counters in "Statistic.ini" (section "EfVintro") and the
// statistics ping that reports each new count.
#pragma once

#include <cstdint>

#include "base/text.h"

namespace verev::stats {

inline constexpr char16_t kCounterFileName[] = u"Statistic.ini";
inline constexpr char16_t kSection[] = u"EfVintro";
// What a missing key reads as.
inline constexpr char16_t kMissingValue[] = u"0";
// The counter value is read through a buffer of this many units.
inline constexpr size_t kValueUnits = 32;
// The whole ping address must fit this buffer (terminator included).
inline constexpr size_t kPingAddressUnits = 512;

enum class Counter {
  kInst,    // first run
  kUnInst,  // uninstallation
  kGame,    // start through a shortcut or of the installed copy
  kVintro,  // channel start
};

// The INI key of a counter: "Inst", "UnInst", "Game", "Vintro".
u16 CounterKey(Counter counter);

// Path and query of the counter's ping page on the statistics server, e.g.
// "install.htm?tag=efvintro&ver=3.0.0.1".
u16 PingPage(Counter counter);

// The stored text as a count: optional leading blanks and '+', decimal digits
// up to the first non-digit. Anything else (a sign '-', no digits) is 0; more
// than fits 32 bits stays at the largest count.
uint32_t ParseCount(u16view text);

// The count after one more event; the largest count stays where it is rather
// than wrapping to 0.
uint32_t NextCount(uint32_t count);

// The text written back: unsigned decimal.
u16 CountText(uint32_t count);

// "<page address>&count=<count>", cut to what the address buffer holds.
u16 PingAddress(u16view pageAddress, uint32_t count);

}  // namespace verev::stats
