// What the cache and Flash data clearing decides without touching the system:
// which cache entries go, where the Flash shared objects live, how a folder tree is
// walked safely, and the registry layout of the browser cache limit.
#pragma once

#include <array>
#include <cstdint>

#include "base/text.h"
#include "base/win32_numbers.h"

namespace verev::services {

// The game's loader movie; a refresh deletes its cache entries so that it is fetched again.
inline constexpr char16_t kLoaderMarker[] = u"WMainLoader.swf?username=";

// Appended to the roaming application data folder.
inline constexpr char16_t kFlashSharedObjectsTail[] = u"\\Macromedia\\Flash Player\\#SharedObjects";

// Under HKEY_CURRENT_USER; the key is never created by us.
inline constexpr char16_t kCacheLimitKey[] =
    u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content";
inline constexpr char16_t kCacheLimitValueName[] = u"CacheLimit";
inline constexpr uint32_t kCacheLimit = 1048576;

// The REG_DWORD data of the cache limit as stored (little-endian).
std::array<uint8_t, 4> CacheLimitData();

// The marker as compared: lower case.
u16 LoaderMarkerLower();

// The hall's clearing deletes every entry except cookies.
bool ClearRemovesEntry(uint32_t entryType);

// A refresh deletes the non-cookie entries whose address contains the marker,
// whatever the case of either.
bool RefreshRemovesEntry(uint32_t entryType, u16view sourceUrl);

// appData + the shared objects tail, without doubling a trailing backslash;
// empty when appData is empty.
u16 FlashSharedObjectsPath(u16view appData);

// `folder` + '\' + `name`, with one separator whatever `folder` ends with.
u16 ChildPath(u16view folder, u16view name);

// A tree deletion refuses these: an empty path, a root of any kind ("\", "C:",
// "C:\", "\\server\share", "\\?\C:\"), and any path with a "." or ".." part,
// which could climb out of what the caller meant.
bool IsUnsafeTreeRoot(u16view path);

enum class TreeStep {
  kSkip,        // "." and ".."
  kDescend,     // an ordinary folder: delete its contents, then itself
  kRemoveLink,  // a folder link or junction: remove the link only, never enter it
  kDeleteFile,  // a file (or a file link, which deletes the link)
};

TreeStep ClassifyTreeEntry(u16view name, uint32_t attributes);

// A plain file loses its read-only bit before deletion; a link's attributes are left
// alone, since changing them could reach its target.
bool NeedsReadOnlyCleared(uint32_t attributes);

// The error a tree deletion reports: the last failed file deletion; failing that,
// the failed removal of the folder itself; 0 when all went.
class TreeErrors {
 public:
  void FileFailed(uint32_t code) { fileError_ = code; }
  void FolderFailed(uint32_t code) { folderError_ = code; }
  uint32_t Code() const { return fileError_ ? fileError_ : folderError_; }

 private:
  uint32_t fileError_ = 0;
  uint32_t folderError_ = 0;
};

}  // namespace verev::services
