// What the libFuzzer targets (name_fuzz.cpp, built with -DVEREV_FUZZ=ON) share:
// a reader that turns the fuzzer's bytes into the values a parser takes, and
// the check that stops the run with the broken rule's text.
//
// Text is read so that short byte strings already make the addresses and
// records verev sees: a byte below 0xF0 is that unit (ASCII, NUL and Latin-1),
// 0xF0..0xFE pick one of the units the parsers look for beyond Latin-1, and
// 0xFF takes the next two bytes as any unit at all (lone surrogates included).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/text.h"

namespace verev::fuzz {

[[noreturn]] inline void Fail(const char* rule, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: broken rule: %s\n", file, line, rule);
  std::abort();
}

#define VEREV_FUZZ_CHECK(rule) ((rule) ? (void)0 : ::verev::fuzz::Fail(#rule, __FILE__, __LINE__))

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Empty() const { return pos_ >= size_; }

  // 0 once the bytes are used up.
  uint8_t Byte() { return Empty() ? 0 : data_[pos_++]; }

  uint32_t Uint32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return v;
  }

  // One text unit in the encoding described above.
  char16_t Unit() {
    const uint8_t b = Byte();
    if (b < 0xF0) return b;
    if (b < 0xFF) return kSpecialUnits[b - 0xF0];
    const uint8_t hi = Byte();
    return static_cast<char16_t>(hi << 8 | Byte());
  }

  // Text up to the next 0x01 byte (a field separator that no parser gives a
  // meaning to), or to the end.
  u16 Field() {
    u16 out;
    while (!Empty()) {
      if (data_[pos_] == 0x01) {
        ++pos_;
        break;
      }
      out += Unit();
    }
    return out;
  }

  // All that is left, as text.
  u16 RestText() {
    u16 out;
    while (!Empty()) out += Unit();
    return out;
  }

  // The next `n` raw bytes (fewer at the end).
  std::string_view Bytes(size_t n) {
    if (n > size_ - pos_) n = size_ - pos_;
    const std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return out;
  }

  std::string_view RestBytes() { return Bytes(size_ - pos_); }

 private:
  // 服 》 《 '｜' (full width bar), a surrogate pair's halves, U+FFFF, U+FEFF,
  // U+0100, U+2028, U+3000 (ideographic blank), 区, 账, U+00A0's neighbour
  // U+0085 (next line) and U+200B (zero width blank).
  static constexpr char16_t kSpecialUnits[15] = {u'\u670D', u'\u300B', u'\u300A', u'\uFF5C', 0xD83D,
                                                 0xDE00,    0xFFFF,    u'\uFEFF', u'\u0100', u'\u2028',
                                                 u'\u3000', u'\u533A', u'\u8D26', u'\u0085', u'\u200B'};
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace verev::fuzz
