/*
 * Windows side of cache clearing. URL cache entries are walked with WinINet and deleted where a
 * predicate from cache.h says so. Shell folders are looked up by CSIDL, and DeleteTree removes
 * them. ClearBrowserData runs both clearings on a thread that RunClearCacheCommand starts and lets
 * go, and SetCacheLimit writes the prepared registry bytes.
 */
#include "services/cache_win.h"

#include <wininet.h>
#include <shlobj.h>

#include <cstdint>
#include <vector>

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "services/cache.h"
#include "skin/skin_message_box_win.h"

namespace verev::services {
namespace {

// Walks the URL cache entries with a buffer that grows to whatever an entry needs.
class UrlCacheWalk {
 public:
  // 128 units, so 1024 bytes to begin with.
  UrlCacheWalk() : buffer_(1024 / sizeof(uint64_t)) {}
  ~UrlCacheWalk() {
    if (find_) FindCloseUrlCache(find_);
  }
  UrlCacheWalk(const UrlCacheWalk&) = delete;
  UrlCacheWalk& operator=(const UrlCacheWalk&) = delete;

  // The next entry, or null; then EndError() tells why.
  const INTERNET_CACHE_ENTRY_INFOW* Next() {
    for (;;) {
      DWORD size = Bytes();
      Entry()->dwStructSize = sizeof(INTERNET_CACHE_ENTRY_INFOW);
      // The first call opens the find handle and later ones continue it; the same buffer serves
      // both.
      const bool ok = find_ ? FindNextUrlCacheEntryW(find_, Entry(), &size) != FALSE
                            : (find_ = FindFirstUrlCacheEntryW(nullptr, Entry(), &size)) != nullptr;
      if (ok) return Entry();
      endError_ = GetLastError();
      // A regrowth is tried only when the needed size beats the current one, so a repeated
      // shortage cannot loop forever.
      if (endError_ != ERROR_INSUFFICIENT_BUFFER || size <= Bytes()) return nullptr;
      // Rounded up to whole units: a need of 1030 bytes gives 129 units, 1032 bytes, and the call
      // is then repeated with the larger buffer.
      buffer_.assign((size + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    }
  }
  DWORD EndError() const { return endError_; }

 private:
  DWORD Bytes() const { return DWORD(buffer_.size() * sizeof(uint64_t)); }
  INTERNET_CACHE_ENTRY_INFOW* Entry() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOW*>(buffer_.data()); }

  std::vector<uint64_t> buffer_;  // 8-byte units keep the structure aligned
  HANDLE find_ = nullptr;
  DWORD endError_ = ERROR_SUCCESS;
};

template <typename Removes>
DWORD DeleteCacheEntriesWhere(Removes removes) {
  UrlCacheWalk walk;
  while (const INTERNET_CACHE_ENTRY_INFOW* entry = walk.Next()) {
    if (entry->lpszSourceUrlName && removes(entry->CacheEntryType, entry->lpszSourceUrlName))
      DeleteUrlCacheEntryW(entry->lpszSourceUrlName);  // one that cannot go is skipped
  }
  // ERROR_NO_MORE_ITEMS after a complete walk; another code when it stopped early.
  return walk.EndError();
}

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  // SHGetFolderPathW writes into a MAX_PATH buffer; on failure the empty result tells callers the
  // folder is unknown.
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

}  // namespace

DWORD WINAPI ClearBrowserData(LPVOID) {
  try {
    DeleteFlashSharedObjects();
    ClearUrlCache();
  } catch (...) {
    // A detached thread has nobody to tell; whatever was deleted stays deleted.
  }
  return 0;
}

bool DeleteFlashSharedObjects() {
  const std::wstring appData = ShellFolder(CSIDL_APPDATA);
  if (appData.empty()) return false;
  return DeleteTree(AsWide(FlashSharedObjectsPath(AsU16(appData))));
}

bool ClearUrlCache() {
  DeleteCacheEntriesWhere([](DWORD type, const wchar_t*) { return ClearRemovesEntry(type); });
  const std::wstring cache = ShellFolder(CSIDL_INTERNET_CACHE);
  if (cache.empty()) return false;
  return DeleteTree(cache);
}

bool RemoveLoaderCacheEntries() {
  const DWORD end = DeleteCacheEntriesWhere(
      [](DWORD type, const wchar_t* url) { return RefreshRemovesEntry(type, AsU16(url)); });
  return end == ERROR_NO_MORE_ITEMS;
}

bool SetCacheLimit() {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, reinterpret_cast<const wchar_t*>(kCacheLimitKey), 0, KEY_ALL_ACCESS, &raw) != ERROR_SUCCESS)
    return false;
  fw::UniqueRegKey key(raw);
  const auto data = CacheLimitData();
  const bool written = RegSetValueExW(key.get(), reinterpret_cast<const wchar_t*>(kCacheLimitValueName), 0, REG_DWORD, data.data(),
                                      DWORD(data.size())) == ERROR_SUCCESS;
  // release() hands the key back so that it is closed once, here; true needs both the write and
  // the close.
  return RegCloseKey(key.release()) == ERROR_SUCCESS && written;
}

void RunClearCacheCommand() {
  fw::UniqueHandle worker(CreateThread(nullptr, 0, ClearBrowserData, nullptr, 0, nullptr));
  // Closing the handle does not stop the thread.
  worker.reset();  // detached: the message does not wait for the clearing
  skin::SkinMessageBox(nullptr, L"缓存清除完毕！", skin::kPromptCaption, 0);
}

}  // namespace verev::services
