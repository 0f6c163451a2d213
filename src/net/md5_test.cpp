/*
 * Checks the MD5 helpers against known digests: the RFC 1321 suite, lengths at the 64-byte block's
 * padding edges plus one million bytes, piecewise Update calls against a single Md5Of, and
 * Md5HexOfFile on a multi-block file, an empty file and a stream that cannot be read. Comparisons
 * use the lower-case hexadecimal text from Md5Hex, except the piecewise case, which compares raw
 * digests.
 */
#include "net/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace verev::net {
namespace {

// Views the string's characters as bytes without copying, so the span is only valid while `s`
// lives.
std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

u16 HexOf(const std::string& s) { return Md5Hex(Md5Of(Bytes(s))); }

TEST(Md5, Rfc1321TestSuite) {
  const struct {
    std::string input;
    const char16_t* hex;
  } cases[] = {
      {"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", u"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", u"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", u"c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       u"d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       u"57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(HexOf(c.input), c.hex) << c.input;
}

// Lengths around the padding edges (55, 56, 63, 64 bytes) are where a wrong
// pad length or bit count shows.
TEST(Md5, PaddingEdgesMatchKnownDigests) {
  EXPECT_EQ(HexOf(std::string(55, 'a')), u"ef1772b6dff9a122358552954ad0df65");
  EXPECT_EQ(HexOf(std::string(56, 'a')), u"3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(HexOf(std::string(63, 'a')), u"b06521f39153d618550606be297466d5");
  EXPECT_EQ(HexOf(std::string(64, 'a')), u"014842d480b571495a4a0363793f7367");
  EXPECT_EQ(HexOf(std::string(1000000, 'a')), u"7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5, PiecewiseUpdatesEqualOneUpdate) {
  std::string data;
  // Each byte is i * 7 narrowed to char, so the 3000 bytes are not one repeated value.
  for (int i = 0; i < 3000; ++i) data.push_back(char(i * 7));
  const Md5Digest whole = Md5Of(Bytes(data));
  // The piece sizes fall around the 64-byte block, so partial blocks stay buffered across calls;
  // 2999 gives one piece of 2999 bytes and a last piece of 1.
  for (size_t piece : {1u, 3u, 63u, 64u, 65u, 1024u, 2999u}) {
    Md5 md5;
    for (size_t pos = 0; pos < data.size(); pos += piece) {
      // The last piece is shortened to what remains: piece 1024 gives pieces of 1024, 1024 and 952
      // bytes.
      md5.Update(Bytes(data).subspan(pos, std::min(piece, data.size() - pos)));
    }
    EXPECT_EQ(md5.Finish(), whole) << "piece " << piece;
  }
}

TEST(Md5, FileDigestCoversEveryBlock) {
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  std::string data;
  for (int i = 0; i < 2500; ++i) data.push_back(char(i % 251));  // more than two 1024-byte blocks
  ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
  // Writing left the position at the end; without the rewind the file digest would be that of
  // nothing.
  std::rewind(f);
  EXPECT_EQ(Md5HexOfFile(f), HexOf(data));
  std::fclose(f);
}

TEST(Md5, EmptyFileAndUnreadableFileGiveTheDigestOfNothing) {
  std::FILE* empty = std::tmpfile();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(Md5HexOfFile(empty), u"d41d8cd98f00b204e9800998ecf8427e");
  std::fclose(empty);

  // A stream opened for writing only fails every read: the reading ends at once.
  const std::string path = ::testing::TempDir() + "md5_write_only.bin";
  std::FILE* writeOnly = std::fopen(path.c_str(), "wb");
  ASSERT_NE(writeOnly, nullptr);
  std::fputs("not readable through this stream", writeOnly);
  std::fflush(writeOnly);
  std::rewind(writeOnly);
  EXPECT_EQ(Md5HexOfFile(writeOnly), u"d41d8cd98f00b204e9800998ecf8427e");
  std::fclose(writeOnly);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace verev::net
