// Clearing of the browser cache and the Flash Player's data, the loader-entry removal
// before a game page refresh, the browser cache limit, and a safe recursive deletion.
// Failures are answered as values; nothing is thrown out of these functions.
#pragma once

#include <windows.h>

#include <string>

namespace verev::services {

// Thread procedure of the hall's clearing (the argument is ignored): the Flash shared
// objects, then the URL cache. Answers 0.
DWORD WINAPI ClearBrowserData(LPVOID);

// DeleteTree on "<roaming application data>\Macromedia\Flash Player\#SharedObjects";
// false when that folder cannot be determined.
bool DeleteFlashSharedObjects();

// Deletes every non-cookie URL cache entry, then DeleteTree on the cache folder (not
// created when missing). False when the cache folder cannot be determined.
bool ClearUrlCache();

// Deletes the non-cookie cache entries of the game's loader movie. True when the
// enumeration reached its end (no more entries).
bool RemoveLoaderCacheEntries();

// Writes CacheLimit = 1048576 under the existing cache content key of HKEY_CURRENT_USER;
// false, creating nothing, when the key is missing. True when written and closed.
bool SetCacheLimit();

// Deletes `path` with everything in it. Read-only files are deleted; files that cannot
// be deleted stay with their folders, and the last such error becomes the thread's last
// error. Folder links and junctions inside are removed without being entered; when
// `path` itself is one, only the link goes. An empty path, a root or a path with "."
// or ".." parts is refused (false, ERROR_INVALID_PARAMETER).
bool DeleteTree(const std::wstring& path);

// The hall's "清除缓存" command: starts ClearBrowserData on a detached thread and
// tells the player at once that the cache was cleared.
void RunClearCacheCommand();

}  // namespace verev::services
