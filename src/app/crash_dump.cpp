/*
 * Derives the dump file's path from the executable's path, replacing its extension.
 */
#include "app/crash_dump.h"

namespace verev {

std::optional<u16> CrashDumpPath(u16view exePath) {
  const size_t dot = exePath.rfind(u'.');
  if (dot == u16view::npos) return std::nullopt;
  return u16(exePath.substr(0, dot)) + u".dmp";
}

}  // namespace verev
