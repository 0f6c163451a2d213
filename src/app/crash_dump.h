// Naming and ordering of crash dumps, kept apart from the Win32 writer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/text.h"

namespace verev {

// The dump sits beside the executable: everything from the path's last '.' is
// replaced by ".dmp". A path without any '.' gets no dump.
std::optional<u16> CrashDumpPath(u16view exePath);

// Dump types tried in order until one succeeds: the richest first, then one
// that older dump libraries accept, then the plain minidump.
inline constexpr std::array<uint32_t, 3> kCrashDumpTypes{0x1A25, 0x225, 0};

}  // namespace verev
