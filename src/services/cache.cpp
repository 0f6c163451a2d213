/*
 * Pure decisions behind the cache and Flash clearing, with no system calls. Cache entries are
 * judged by type bits and a case-insensitive marker search. Paths are joined and split on either
 * slash, and a folder walk is steered by entry names and attribute bits. NextPart is the one
 * splitter, and IsUnsafeTreeRoot weighs the parts it yields against how many the root prefix uses.
 */
#include "services/cache.h"

namespace verev::services {
namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsDriveLetterPrefix(u16view s) {
  return s.size() == 2 && s[1] == u':' && AsciiLower(s[0]) >= u'a' && AsciiLower(s[0]) <= u'z';
}

// The path cut at separators, empty parts dropped.
std::u16string_view NextPart(u16view& rest) {
  while (!rest.empty() && IsSeparator(rest.front())) rest.remove_prefix(1);
  // Leading separators are already skipped, so an empty part comes back only when the rest is used
  // up; that is what ends every loop over parts.
  size_t end = 0;
  while (end < rest.size() && !IsSeparator(rest[end])) ++end;
  u16view part = rest.substr(0, end);
  rest.remove_prefix(end);
  return part;
}

}  // namespace

std::array<uint8_t, 4> CacheLimitData() {
  // Least significant byte first: 1048576 is 0x00100000, giving 00 00 10 00.
  return {uint8_t(kCacheLimit), uint8_t(kCacheLimit >> 8), uint8_t(kCacheLimit >> 16),
          uint8_t(kCacheLimit >> 24)};
}

u16 LoaderMarkerLower() { return AsciiLower(kLoaderMarker); }

bool ClearRemovesEntry(uint32_t entryType) { return (entryType & win32::kCookieCacheEntry) == 0; }

bool RefreshRemovesEntry(uint32_t entryType, u16view sourceUrl) {
  return ClearRemovesEntry(entryType) &&
         AsciiLower(sourceUrl).find(LoaderMarkerLower()) != u16::npos;
}

u16 ChildPath(u16view folder, u16view name) {
  u16 path(folder);
  // An empty folder also gets the backslash, so the result then starts with it.
  if (path.empty() || !IsSeparator(path.back())) path += u'\\';
  path += name;
  return path;
}

u16 FlashSharedObjectsPath(u16view appData) {
  if (appData.empty()) return {};
  u16 path(appData);
  while (!path.empty() && IsSeparator(path.back())) path.pop_back();
  return path + kFlashSharedObjectsTail;
}

bool IsUnsafeTreeRoot(u16view path) {
  u16view rest = path;
  size_t rootParts = 0;  // leading parts that only name a root
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // "\\server\share", "\\?\C:", "\\?\UNC\server\share"
    u16view probe = rest;
    const u16view first = NextPart(probe);
    const bool device = first == u"?" || first == u".";
    // A device path under UNC spends four parts on its root ("?", "UNC", server, share); every
    // other double-separator path spends two, such as server and share, or "?" and "C:".
    rootParts = (device && EqualsNoCase(NextPart(probe), u"UNC")) ? 4 : 2;
  } else if (path.size() >= 2 && IsDriveLetterPrefix(path.substr(0, 2))) {
    rest.remove_prefix(2);
  }
  size_t parts = 0;
  for (u16view part = NextPart(rest); !part.empty(); part = NextPart(rest)) {
    if (part == u"." || part == u"..") return true;
    ++parts;
  }
  // Example: "\\?\C:\dir" has three parts against two root parts and passes; an empty path has
  // zero against zero and is refused.
  return parts <= rootParts;
}

TreeStep ClassifyTreeEntry(u16view name, uint32_t attributes) {
  if (name == u"." || name == u"..") return TreeStep::kSkip;
  if (!(attributes & win32::kFileAttributeDirectory)) return TreeStep::kDeleteFile;
  return (attributes & win32::kFileAttributeReparsePoint) ? TreeStep::kRemoveLink : TreeStep::kDescend;
}

bool NeedsReadOnlyCleared(uint32_t attributes) {
  return (attributes & win32::kFileAttributeReadOnly) && !(attributes & win32::kFileAttributeReparsePoint);
}

}  // namespace verev::services
