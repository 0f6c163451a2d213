/*
 * Joins server, middle and account into one UTF-16 record, with "服-" after the server and "-"
 * before the account. Records are converted to a zero-padded byte block and read back from raw
 * bytes, stopping at the first NUL.
 */
#include "protocol/account_record.h"

#include <cstring>

namespace verev::protocol {

u16 EncodeAccountRecord(u16view server, u16view middle, u16view account) {
  u16 record(server);
  record += u"服-";
  record += middle;
  record += u"-";
  record += account;
  return record;
}

std::vector<std::uint8_t> AccountRecordBytes(u16view record) {
  std::vector<std::uint8_t> bytes(AccountRecordByteCount(record), 0);
  std::memcpy(bytes.data(), record.data(), record.size() * sizeof(char16_t));
  return bytes;
}

std::optional<u16> DecodeAccountRecord(const void* data, std::size_t bytes) {
  if (!data) return std::nullopt;
  // An odd trailing byte is dropped.
  const std::size_t units = bytes / sizeof(char16_t);
  u16 record(units, u'\0');
  std::memcpy(record.data(), data, units * sizeof(char16_t));  // the block need not be aligned
  // Text after the first NUL is discarded; with no NUL, every whole unit is kept.
  record.resize(record.find(u'\0') == u16::npos ? units : record.find(u'\0'));
  return record;
}

}  // namespace verev::protocol
