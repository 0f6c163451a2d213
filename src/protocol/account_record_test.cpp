/*
 * Tests for the account record's WM_COPYDATA block. Decoding must stop at the first NUL or at the
 * declared byte count, whichever comes first, and must read from a block at an odd address. A null
 * data pointer gives no record, while a zero-length block gives an empty one. An encoded record
 * must come back unchanged through its byte block.
 */
#include "protocol/account_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace verev::protocol {
namespace {

TEST(AccountRecord, DecodeNeverReadsPastTheDeclaredSize) {
  // Without the explicit NUL, a 12-byte or 10-byte size still cuts the text, which shows the
  // decoder stops at the declared size.
  const char16_t block[] = u"3服-一区-alice\0tail";  // 11 units, NUL, 4 units, NUL
  struct Case {
    const char* name;
    const void* data;
    std::size_t bytes;
    std::optional<u16> record;
  };
  const Case cases[] = {
      {"terminated", block, sizeof(block), u16(u"3服-一区-alice")},
      {"terminator exactly at the end", block, 12 * 2, u16(u"3服-一区-alice")},
      {"no terminator within the block", block, 5 * 2, u16(u"3服-一区")},
      {"odd byte count drops the half unit", block, 5 * 2 + 1, u16(u"3服-一区")},
      {"empty block", block, 0, u16()},
      {"one byte", block, 1, u16()},
      {"no data", nullptr, 40, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeAccountRecord(c.data, c.bytes), c.record) << c.name;
}

TEST(AccountRecord, DecodeAcceptsAnUnalignedBlock) {
  alignas(4) unsigned char raw[16] = {};
  const char16_t text[] = u"ab";
  // The text starts at an odd address, so the decoder cannot rely on 2-byte alignment.
  std::memcpy(raw + 1, text, sizeof(text));
  EXPECT_EQ(DecodeAccountRecord(raw + 1, sizeof(text)), std::optional<u16>(u"ab"));
}

TEST(AccountRecord, EncodedRecordSurvivesTheCopyDataBlock) {
  const u16 record = EncodeAccountRecord(u"12", u"二区", u"player7");
  EXPECT_EQ(record, u"12服-二区-player7");
  const std::vector<std::uint8_t> bytes = AccountRecordBytes(record);
  // 14 units plus the NUL give 2 * 15 = 30 bytes, with the NUL in bytes 28 and 29.
  EXPECT_EQ(bytes.size(), 30u);
  EXPECT_EQ(bytes[28], 0);
  EXPECT_EQ(bytes[29], 0);
  EXPECT_EQ(DecodeAccountRecord(bytes.data(), bytes.size()), std::optional<u16>(record));
  // Empty parts still keep the separators.
  EXPECT_EQ(EncodeAccountRecord(u"", u"", u""), u"服--");
}

}  // namespace
}  // namespace verev::protocol
