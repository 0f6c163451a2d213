// The update configuration read from the downloaded bytes themselves, the way
// GetPrivateProfileString reads an INI file, so that nothing is written beside
// the executable between the download and the reading.
//
// The bytes are in the system's ANSI code page. The structure of the text
// (line ends, '[', ']', '=', quotes, blanks) is read byte by byte: in every
// ANSI code page, double-byte ones included, those bytes never occur inside a
// character, and the names compared here are ASCII. Only a value found is
// decoded, by the caller's decoder, and its limit counts UTF-16 units as the
// wide API's buffer does. A UTF-8 byte order mark at the start is skipped
// (an editor on the server may add one; it is no part of the first line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/text.h"

namespace verev::net {

// The configuration is a few lines; an answer beyond this is not one.
inline constexpr size_t kUpdateConfigMaxBytes = 64 * 1024;

// ANSI code page bytes to UTF-16 (MultiByteToWideChar with CP_ACP on Windows).
using AnsiDecoder = std::function<u16(std::string_view bytes)>;

// The value of `key` in `section`, empty when either is missing:
// - section and key names compare without regard to ASCII letter case;
// - blanks around the key name and around the value are dropped;
// - only the first section of that name is read, and its first line with the key wins;
// - a value enclosed in a pair of the same quotes (' or ") loses them;
// - a NUL byte ends the value, as it ends the string the API copies;
// - the decoded value is cut to `limit` UTF-16 units.
u16 ReadIniValue(std::string_view text, std::string_view section, std::string_view key, size_t limit,
                 const AnsiDecoder& decode);

struct UpdateConfigValues {
  u16 versionKey;     // "EfVintro", at most 63 units
  u16 updateAddress;  // "UpdAddr", at most 511 units
};

UpdateConfigValues ParseUpdateConfig(std::string_view text, const AnsiDecoder& decode);

// Collects a body in memory up to a fixed size: a server that sends more than
// that must not be able to fill the memory.
class BoundedBody {
 public:
  explicit BoundedBody(size_t limit) : limit_(limit) {}
  // False, and nothing kept, when the bytes would pass the limit.
  bool Append(std::span<const uint8_t> bytes);
  std::string_view Bytes() const { return bytes_; }

 private:
  size_t limit_;
  std::string bytes_;
};

}  // namespace verev::net
