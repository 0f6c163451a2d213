// MD5 (RFC 1321) and the text form the update check compares: 32 lower-case
// hexadecimal digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

#include "base/text.h"

namespace verev::net {

using Md5Digest = std::array<uint8_t, 16>;

class Md5 {
 public:
  Md5();
  void Update(std::span<const uint8_t> bytes);
  // Pads, appends the bit count and answers the digest; the object is spent after it.
  Md5Digest Finish();

 private:
  void Transform(const uint8_t* block);

  std::array<uint32_t, 4> state_;
  std::array<uint8_t, 64> buffer_{};
  uint64_t totalBytes_ = 0;
};

Md5Digest Md5Of(std::span<const uint8_t> bytes);
u16 Md5Hex(const Md5Digest& digest);

// Digest of everything readable from `file`, read in 1024-byte blocks. A read
// error ends the reading like the end of the file, so the digest covers what
// was read until then.
u16 Md5HexOfFile(std::FILE* file);

}  // namespace verev::net
