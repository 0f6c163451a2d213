/*
 * Recursive deletion behind DeleteTree. The public entry rejects unsafe roots; DeleteTreeUnchecked
 * then removes a given link outright, or lists the folder with a "*" pattern. DeleteContents takes
 * each listed entry, deleting files, removing links and recursing into plain folders, and the
 * folder itself is removed last. A TreeErrors per level gathers failures, RemoveFolder turns them
 * into the result and last error, and FindScope closes the search handle on every exit.
 */
#include <windows.h>

#include "base/wide_win.h"
#include "services/cache.h"
#include "services/cache_win.h"

namespace verev::services {
namespace {

class FindScope {
 public:
  explicit FindScope(HANDLE h) : h_(h) {}
  ~FindScope() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  FindScope(const FindScope&) = delete;
  FindScope& operator=(const FindScope&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

void DeleteOneFile(const std::wstring& path, DWORD attributes, TreeErrors& errors) {
  // DeleteFileW refuses read-only files, so the bit goes first.
  if (NeedsReadOnlyCleared(attributes)) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (!DeleteFileW(path.c_str())) errors.FileFailed(GetLastError());
}

bool RemoveFolder(const std::wstring& path, TreeErrors& errors) {
  if (!RemoveDirectoryW(path.c_str())) errors.FolderFailed(GetLastError());
  // A successful removal still answers false when a file at this level failed, with that file's
  // code as the last error.
  if (errors.Code() == 0) return true;
  SetLastError(errors.Code());
  return false;
}

bool DeleteTreeUnchecked(const std::wstring& path);

void DeleteContents(const std::wstring& path, FindScope& find, WIN32_FIND_DATAW& entry, TreeErrors& errors) {
  // The entry already holds the first result of FindFirstFileW, so it is handled before the next
  // one is asked for.
  do {
    const std::wstring child = AsWide(ChildPath(AsU16(path), AsU16(entry.cFileName)));
    switch (ClassifyTreeEntry(AsU16(entry.cFileName), entry.dwFileAttributes)) {
      case TreeStep::kSkip:
        break;
      case TreeStep::kDescend:
        DeleteTreeUnchecked(child);  // what stays inside is seen when this folder's removal fails
        break;
      case TreeStep::kRemoveLink:
        RemoveDirectoryW(child.c_str());
        break;
      case TreeStep::kDeleteFile:
        DeleteOneFile(child, entry.dwFileAttributes, errors);
        break;
    }
  } while (FindNextFileW(find.get(), &entry));
}

bool DeleteTreeUnchecked(const std::wstring& path) {
  TreeErrors errors;
  const DWORD own = GetFileAttributesW(path.c_str());
  if (own != INVALID_FILE_ATTRIBUTES && (own & FILE_ATTRIBUTE_REPARSE_POINT))
    return RemoveFolder(path, errors);  // a link given to us: never walk its target
  WIN32_FIND_DATAW entry{};
  FindScope find(FindFirstFileW(AsWide(ChildPath(AsU16(path), u"*")).c_str(), &entry));
  if (find.get() != INVALID_HANDLE_VALUE) DeleteContents(path, find, entry, errors);
  return RemoveFolder(path, errors);
}

}  // namespace

bool DeleteTree(const std::wstring& path) {
  if (IsUnsafeTreeRoot(AsU16(path))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return DeleteTreeUnchecked(path);
}

}  // namespace verev::services
