// The decisions behind every HTTP request of verev, apart from WinINet itself:
// how an address is cut into host, port and object name, which addresses are
// trusted for downloads, the one success rule of a body, and progress.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/text.h"

namespace verev::net {

inline constexpr char16_t kUserAgent[] = u"KWM";
// Sent verbatim with every request; the blank before the first line break is
// part of what the platform's servers have always received.
inline constexpr char16_t kRequestHeaders[] =
    u"Accept-Language: zh-cn \r\nContent-Type: application/x-www-form-urlencoded\r\n";
inline constexpr size_t kRequestHeadersLength = 74;
inline constexpr size_t kMaxHostUnits = 259;
inline constexpr size_t kMaxObjectUnits = 511;
inline constexpr size_t kMaxPingUrlUnits = 511;
// The text fetch takes only bodies shorter than this many bytes.
inline constexpr uint32_t kTextLimitBytes = 1024;

// What happens to the scheme before the host: a ping must start with "http://"
// (any letter case); downloads skip seven characters unchecked; the update
// configuration address has no scheme at all.
enum class SchemeStep { kRequire, kSkip, kNone };

struct UrlParts {
  u16 host;
  uint16_t port = 80;
  u16 object;  // the path without its leading '/'; may be empty
};

// nullopt when the scheme is required and missing, the host is empty or longer
// than 259 units, the object name is longer than 511 units, or the port does
// not fit 16 bits (it would otherwise wrap to some other port).
std::optional<UrlParts> SplitUrl(u16view url, SchemeStep step);

// True when the host the address connects to is one of the trusted domains or
// lies under one ("dl.vintro.test" under "vintro.test"; "evilvintro.test" does
// not). Host names compare without regard to ASCII letter case, as DNS does; one
// trailing dot (the absolute form of a name) is ignored on both sides. An entry
// made of digits and dots is an address literal and matches only itself. An
// empty entry never matches.
// The address must be "http://" (any case), then the host, an optional ":" and
// decimal port, then "/" or nothing. The host is cut exactly as SplitUrl cuts
// it for the connection, and anything in it that a DNS name or IPv4 address
// cannot hold (userinfo "@", "?", "#", "\", "[", "%", blanks, an empty label)
// makes the address untrusted, so the host tested is always the host reached.
bool IsTrustedUrl(u16view url, const std::array<u16, 3>& trustedDomains);

// Only 404 is refused; a status text that is not a number is some other status.
bool IsRejectedStatus(u16view statusText);

// Percentage of `length` that `total` bytes make, without overflow and never
// above 100, however many bytes the server sends; an announced length of 0 is
// complete at once.
int ProgressPercent(uint64_t total, uint32_t length);

// Hands on a percentage only when it differs from the last one handed on: a
// large download sends one progress message per percent, not one per chunk.
class ProgressTracker {
 public:
  explicit ProgressTracker(uint32_t length) : length_(length) {}
  std::optional<int> Update(uint64_t total);

 private:
  uint32_t length_;
  int last_ = -1;  // nothing handed on yet
};

// The steps of one body copy, supplied by the platform layer (or a test).
struct BodySteps {
  // Reads up to buffer.size() bytes; nullopt when the read failed.
  std::function<std::optional<size_t>(std::span<uint8_t> buffer)> read;
  // False when the bytes could not all be written.
  std::function<bool(std::span<const uint8_t> bytes)> write;
  // Moves the read position to `total`; false stops the loop.
  std::function<bool(uint64_t total)> seek;
  std::function<void(int percent)> progress;  // optional; called when the percentage changes
  std::function<bool()> cancelled;           // optional
};

struct BodyOutcome {
  uint64_t total = 0;
  bool complete = false;  // at least `length` bytes arrived and were all written, not cancelled
};

// Reads chunk by chunk into `write` until a read fails or returns nothing.
BodyOutcome CopyBody(uint32_t length, size_t chunkBytes, const BodySteps& steps);

}  // namespace verev::net
