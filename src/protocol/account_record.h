// The account record: how a game process tells the hall which account it logged
// in on which server. It travels by WM_COPYDATA as UTF-16 text with its NUL;
// the hall keys its tabs by it and refuses a record it already holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"

namespace verev::protocol {

// "<server>服-<middle>-<account>".
u16 EncodeAccountRecord(u16view server, u16view middle, u16view account);

// The WM_COPYDATA block of a record: its units and the terminating NUL.
std::vector<std::uint8_t> AccountRecordBytes(u16view record);
inline size_t AccountRecordByteCount(u16view record) { return 2 * (record.size() + 1); }

// The record in a received block: UTF-16 units up to the first NUL, but never
// past the cbData bytes the sender declared, so a record without its terminator
// cannot make the hall read beyond the copied block. Nothing when there is no
// data at all.
std::optional<u16> DecodeAccountRecord(const void* data, std::size_t bytes);

}  // namespace verev::protocol
