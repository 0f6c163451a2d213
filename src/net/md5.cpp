/*
 * Computes MD5 digests as RFC 1321 defines them. Md5 keeps four state words, a running byte count
 * and a 64-byte buffer. Update feeds every complete 64-byte block to Transform and keeps the
 * remainder in the buffer for the next call. Finish appends the padding and the bit length through
 * Update itself, then reads the digest out of the state. Md5Of, Md5Hex and Md5HexOfFile wrap that
 * sequence for a span of bytes, for printing as 32 lower-case hex characters, and for a file read
 * in 1024-byte pieces.
 */
#include "net/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace verev::net {
namespace {

// The 64 step constants, used in order by Transform: the step that is nth in the block takes
// kSines[n].
constexpr std::array<uint32_t, 64> kSines = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// The four auxiliary functions of RFC 1321; F in a form with one operation
// fewer than its textbook definition that gives the same bits.
struct RoundF {
  // d ^ (b & (c ^ d)) takes c's bit where b is 1 and d's bit where b is 0. For b = 1 it gives d ^
  // c ^ d = c, and for b = 0 it gives d, the same choice the textbook form makes.
  static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }
};
struct RoundG {
  // (b & d) | (c & ~d): the two halves share no bit, so adding them is the same
  // as or-ing them, and the half without b can be added before b is known.
  static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return (c & ~d) + (b & d); }
};
struct RoundH {
  static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
};
struct RoundI {
  static uint32_t Mix(uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }
};

// One of the 64 operations. Every word index, constant and shift is fixed at
// compile time, so the whole block compiles to straight-line code.
template <class Round, int Shift>
inline void Step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t sine) {
  // Adds the mixed value, the message word and the constant modulo 2^32, rotates left by Shift,
  // then adds b. Only `a` changes; Transform rotates which of its four variables plays `a` by
  // passing them in a shifted order each step.
  a = b + std::rotl(a + Round::Mix(b, c, d) + word + sine, Shift);
}

// MD5 reads each block as sixteen little-endian words. On a little-endian machine memcpy gives
// that directly. Elsewhere the bytes are assembled low byte first, so the bytes 01 02 03 04 become
// the word 0x04030201.
void LoadWords(const uint8_t* block, uint32_t (&x)[16]) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(x, block, sizeof x);
  } else {
    for (int i = 0; i < 16; ++i) {
      const uint8_t* p = block + 4 * i;
      x[i] = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
  }
}

}  // namespace

// The four starting state words that RFC 1321 fixes; every digest begins from them.
Md5::Md5() : state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476} {}

void Md5::Transform(const uint8_t* block) {
  uint32_t x[16];
  LoadWords(block, x);
  // The steps work on copies, and their result is added into state_ at the end, so each block
  // chains onto the state left by the one before.
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  // Round 1.
  Step<RoundF, 7>(a, b, c, d, x[0], kSines[0]);
  Step<RoundF, 12>(d, a, b, c, x[1], kSines[1]);
  Step<RoundF, 17>(c, d, a, b, x[2], kSines[2]);
  Step<RoundF, 22>(b, c, d, a, x[3], kSines[3]);
  Step<RoundF, 7>(a, b, c, d, x[4], kSines[4]);
  Step<RoundF, 12>(d, a, b, c, x[5], kSines[5]);
  Step<RoundF, 17>(c, d, a, b, x[6], kSines[6]);
  Step<RoundF, 22>(b, c, d, a, x[7], kSines[7]);
  Step<RoundF, 7>(a, b, c, d, x[8], kSines[8]);
  Step<RoundF, 12>(d, a, b, c, x[9], kSines[9]);
  Step<RoundF, 17>(c, d, a, b, x[10], kSines[10]);
  Step<RoundF, 22>(b, c, d, a, x[11], kSines[11]);
  Step<RoundF, 7>(a, b, c, d, x[12], kSines[12]);
  Step<RoundF, 12>(d, a, b, c, x[13], kSines[13]);
  Step<RoundF, 17>(c, d, a, b, x[14], kSines[14]);
  Step<RoundF, 22>(b, c, d, a, x[15], kSines[15]);
  // Round 2.
  Step<RoundG, 5>(a, b, c, d, x[1], kSines[16]);
  Step<RoundG, 9>(d, a, b, c, x[6], kSines[17]);
  Step<RoundG, 14>(c, d, a, b, x[11], kSines[18]);
  Step<RoundG, 20>(b, c, d, a, x[0], kSines[19]);
  Step<RoundG, 5>(a, b, c, d, x[5], kSines[20]);
  Step<RoundG, 9>(d, a, b, c, x[10], kSines[21]);
  Step<RoundG, 14>(c, d, a, b, x[15], kSines[22]);
  Step<RoundG, 20>(b, c, d, a, x[4], kSines[23]);
  Step<RoundG, 5>(a, b, c, d, x[9], kSines[24]);
  Step<RoundG, 9>(d, a, b, c, x[14], kSines[25]);
  Step<RoundG, 14>(c, d, a, b, x[3], kSines[26]);
  Step<RoundG, 20>(b, c, d, a, x[8], kSines[27]);
  Step<RoundG, 5>(a, b, c, d, x[13], kSines[28]);
  Step<RoundG, 9>(d, a, b, c, x[2], kSines[29]);
  Step<RoundG, 14>(c, d, a, b, x[7], kSines[30]);
  Step<RoundG, 20>(b, c, d, a, x[12], kSines[31]);
  // Round 3.
  Step<RoundH, 4>(a, b, c, d, x[5], kSines[32]);
  Step<RoundH, 11>(d, a, b, c, x[8], kSines[33]);
  Step<RoundH, 16>(c, d, a, b, x[11], kSines[34]);
  Step<RoundH, 23>(b, c, d, a, x[14], kSines[35]);
  Step<RoundH, 4>(a, b, c, d, x[1], kSines[36]);
  Step<RoundH, 11>(d, a, b, c, x[4], kSines[37]);
  Step<RoundH, 16>(c, d, a, b, x[7], kSines[38]);
  Step<RoundH, 23>(b, c, d, a, x[10], kSines[39]);
  Step<RoundH, 4>(a, b, c, d, x[13], kSines[40]);
  Step<RoundH, 11>(d, a, b, c, x[0], kSines[41]);
  Step<RoundH, 16>(c, d, a, b, x[3], kSines[42]);
  Step<RoundH, 23>(b, c, d, a, x[6], kSines[43]);
  Step<RoundH, 4>(a, b, c, d, x[9], kSines[44]);
  Step<RoundH, 11>(d, a, b, c, x[12], kSines[45]);
  Step<RoundH, 16>(c, d, a, b, x[15], kSines[46]);
  Step<RoundH, 23>(b, c, d, a, x[2], kSines[47]);
  // Round 4.
  Step<RoundI, 6>(a, b, c, d, x[0], kSines[48]);
  Step<RoundI, 10>(d, a, b, c, x[7], kSines[49]);
  Step<RoundI, 15>(c, d, a, b, x[14], kSines[50]);
  Step<RoundI, 21>(b, c, d, a, x[5], kSines[51]);
  Step<RoundI, 6>(a, b, c, d, x[12], kSines[52]);
  Step<RoundI, 10>(d, a, b, c, x[3], kSines[53]);
  Step<RoundI, 15>(c, d, a, b, x[10], kSines[54]);
  Step<RoundI, 21>(b, c, d, a, x[1], kSines[55]);
  Step<RoundI, 6>(a, b, c, d, x[8], kSines[56]);
  Step<RoundI, 10>(d, a, b, c, x[15], kSines[57]);
  Step<RoundI, 15>(c, d, a, b, x[6], kSines[58]);
  Step<RoundI, 21>(b, c, d, a, x[13], kSines[59]);
  Step<RoundI, 6>(a, b, c, d, x[4], kSines[60]);
  Step<RoundI, 10>(d, a, b, c, x[11], kSines[61]);
  Step<RoundI, 15>(c, d, a, b, x[2], kSines[62]);
  Step<RoundI, 21>(b, c, d, a, x[9], kSines[63]);
  // The additions wrap modulo 2^32, as the unsigned type makes them.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void Md5::Update(std::span<const uint8_t> bytes) {
  // `used` is the number of bytes of a partial block already waiting in buffer_, taken from the
  // count before this call. For example, with 60 bytes waiting and 10 new ones, 4 bytes complete
  // the buffer and it is transformed, pos becomes 4, no full block follows, and the last 6 bytes
  // are buffered.
  size_t used = totalBytes_ % 64;
  totalBytes_ += bytes.size();
  size_t pos = 0;
  if (used != 0) {
    const size_t take = std::min(bytes.size(), 64 - used);
    std::memcpy(buffer_.data() + used, bytes.data(), take);
    pos = take;
    // The new bytes do not complete the block, so they are only kept and nothing is transformed.
    if (used + take < 64) return;
    Transform(buffer_.data());
  }
  // Full blocks are transformed straight from the input without copying them into the buffer.
  for (; pos + 64 <= bytes.size(); pos += 64) Transform(bytes.data() + pos);
  if (pos < bytes.size()) std::memcpy(buffer_.data(), bytes.data() + pos, bytes.size() - pos);
}

Md5Digest Md5::Finish() {
  // The bit count is taken before the padding is fed through Update, which raises totalBytes_.
  const uint64_t bitCount = totalBytes_ * 8;
  const size_t used = totalBytes_ % 64;
  // Padding is one 0x80 byte and then zeros, until the count is 56 mod 64; the 8 length bytes then
  // end the data on a block boundary. With used = 60 there are 120 - 60 = 60 padding bytes,
  // reaching 120, which is 56 mod 64. With used = 56 there are 64 bytes, because at least one
  // padding byte is always needed. The longest case fits the 64-byte array.
  const size_t padLength = used < 56 ? 56 - used : 120 - used;
  std::array<uint8_t, 64> padding{};
  padding[0] = 0x80;
  Update(std::span<const uint8_t>(padding.data(), padLength));
  uint8_t length[8];
  // The length goes in low byte first.
  for (int i = 0; i < 8; ++i) length[i] = uint8_t(bitCount >> (8 * i));
  Update(length);
  Md5Digest digest{};
  // The state words are written low byte first, starting with state_[0], to make the 16 digest
  // bytes.
  for (int i = 0; i < 16; ++i) digest[i] = uint8_t(state_[i / 4] >> (8 * (i % 4)));
  return digest;
}

Md5Digest Md5Of(std::span<const uint8_t> bytes) {
  Md5 md5;
  md5.Update(bytes);
  return md5.Finish();
}

u16 Md5Hex(const Md5Digest& digest) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  u16 text;
  text.reserve(32);
  for (uint8_t byte : digest) {
    // The high nibble comes before the low one, so the byte 0xA5 becomes "a5".
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

// Hashes from the file's current position until fread returns 0; the file is neither rewound nor
// closed here.
u16 Md5HexOfFile(std::FILE* file) {
  Md5 md5;
  uint8_t block[1024];
  for (;;) {
    const size_t got = std::fread(block, 1, sizeof block, file);
    if (got == 0) break;
    md5.Update(std::span<const uint8_t>(block, got));
  }
  return Md5Hex(md5.Finish());
}

}  // namespace verev::net
