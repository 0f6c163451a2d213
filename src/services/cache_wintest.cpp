/*
 * Tests the cache-clearing services: taking loader entries out of the WinINet URL cache, emptying
 * that cache while cookies survive, deleting folder trees, removing the roaming shared-objects
 * folder, writing the cache limit to the registry, and the command that clears everything and
 * shows a prompt. Tests that touch the URL cache are written as `DISABLED_InOwnProcess` cases.
 * Enabled tests start this executable again with a filter naming one of them and then read its XML
 * report. Helpers add and probe cache entries, list files, and make folder links: NTFS junctions,
 * or Unix symbolic links under Wine. CacheKeyRestorer records the registry state the limit test
 * changes and puts it back on destruction.
 */
#include "services/cache_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <wininet.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "skin/skin_message_box_win.h"
#include "skin/skin_message_box.h"
#include "windriver.h"

namespace verev::services {
namespace {

using namespace std::chrono_literals;

// Any attributes at all, of a file or a folder, count as existing; a failed query counts as
// absent.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The temporary stream is destroyed at the end of its statement, so the file is closed before its
// attributes are checked and set. An ASSERT here ends only this helper, so a caller goes on unless
// it checks HasFatalFailure.
void WriteFile(const std::wstring& path, const char* text, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  { std::ofstream(path.c_str(), std::ios::binary) << text; }
  ASSERT_TRUE(Exists(path)) << "could not write " << std::string(path.begin(), path.end());
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
}

// Gives an empty string when the shell cannot resolve the folder; SHGFP_TYPE_CURRENT asks for the
// folder's present location.
std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

// A fresh folder under the temporary folder, removed (if still there) at the end.
class ScratchFolder {
 public:
  // Any leftover from an earlier run is deleted first, using DeleteTree, the function under test,
  // so each test starts from an empty folder.
  explicit ScratchFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // GetTempPathW ends its answer with a backslash, so the name is appended directly.
    path_ = std::wstring(temp) + name;
    DeleteTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ScratchFolder() { DeleteTree(path_); }
  const std::wstring& path() const { return path_; }
  // The child may hold backslashes of its own for deeper levels, as in `root /
  // L"tree\\sub\\link"`.
  std::wstring operator/(const wchar_t* child) const { return path_ + L"\\" + child; }

 private:
  std::wstring path_;
};

// --- URL cache helpers ---------------------------------------------------------

// The names of the files in `folder` and every folder below it.
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  // The `\*` pattern lists every entry, including the "." and ".." skipped below; a missing folder
  // gives an empty list.
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Only bare file names are kept and folders themselves are never listed, so an empty
      // subfolder adds nothing.
      for (auto& inner : FilesIn(folder + L"\\" + name)) names.push_back(std::move(inner));
    } else {
      names.push_back(name);
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// Lets WinINet pick a local file for the URL, writes a few bytes into it and commits it as a
// normal entry with HTTP headers; no request is sent anywhere.
bool AddCacheEntry(const std::wstring& url) {
  wchar_t file[MAX_PATH] = {};
  if (!CreateUrlCacheEntryW(url.c_str(), 0, L"swf", file, 0)) return false;
  { std::ofstream(file, std::ios::binary) << "FWS movie bytes"; }
  // Zero FILETIMEs leave the expiry and last-modified times unset.
  FILETIME never{};
  const wchar_t headers[] = L"HTTP/1.1 200 OK\r\nContent-Type: application/x-shockwave-flash\r\n\r\n";
  // The header length is wcslen, without the terminator; the cast is there only because the API
  // takes a non-const pointer.
  return CommitUrlCacheEntryW(url.c_str(), file, never, never, NORMAL_CACHE_ENTRY, const_cast<wchar_t*>(headers),
                              DWORD(wcslen(headers)), nullptr, nullptr) != FALSE;
}

// The entry is queried with a zero-sized buffer: a present entry then fails with
// ERROR_INSUFFICIENT_BUFFER, and any other error counts as absent.
bool InCache(const std::wstring& url) {
  DWORD size = 0;
  if (GetUrlCacheEntryInfoW(url.c_str(), nullptr, &size)) return true;
  return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
}

std::wstring CookiesOf(const wchar_t* url) {
  wchar_t text[1024] = {};
  DWORD size = 1024;
  // Gives an empty string when the URL has no cookie or the call fails; callers only search the
  // result for a name=value pair.
  if (!InternetGetCookieW(url, nullptr, text, &size)) return {};
  return text;
}

// Deleting the cache folder leaves Wine's URL cache unusable for the rest of the
// process that did it, so each test that touches the cache runs in a fresh process of
// this runner: the disabled test `InOwnProcess.<name>`.
// The child's report tells how many tests it ran: a filter that matches nothing
// would end with status 0 too.
void RunInOwnProcess(const wchar_t* name) {
  // The child is this same executable.
  wchar_t exe[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The process id and test name in the report's name keep successive children and parallel runs
  // from reading each other's reports.
  const std::wstring report = std::wstring(temp) + L"verev_own_process_" + std::to_wstring(GetCurrentProcessId()) +
                              L"_" + name + L".xml";
  // Removed first, so a stale report from an earlier run cannot pass the check below.
  DeleteFileW(report.c_str());
  // The filter names a DISABLED_ suite, which gtest skips unless also_run_disabled_tests is given;
  // the report path is quoted because the temporary folder may contain spaces.
  auto child = driver::Process::Start(exe, std::wstring(L"--gtest_also_run_disabled_tests --gtest_output=xml:\"") +
                                               report + L"\" --gtest_filter=DISABLED_InOwnProcess." + name);
  ASSERT_TRUE(child.has_value());
  ASSERT_TRUE(child->WaitForExit(60000)) << "the test process did not end";
  // value_or(99) makes a missing exit code count as a failure.
  EXPECT_EQ(child->ExitCode().value_or(99), 0u) << "see the output of InOwnProcess above";
  std::string xml;
  {
    std::ifstream in(report.c_str(), std::ios::binary);
    xml.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  DeleteFileW(report.c_str());
  // This relies on gtest writing the tests and failures attributes first, in that order, on the
  // root element.
  EXPECT_NE(xml.find("<testsuites tests=\"1\" failures=\"0\" "), std::string::npos)
      << "the child did not run exactly one passing test: " << xml.substr(0, 300);
}

// Only the entries whose key is `username`, in any case, must go; a different key (`user`) or a
// different movie must stay. Port 9 serves nothing here, because the URLs only name cache entries.
TEST(DISABLED_InOwnProcess, RemoveLoaderCacheEntries) {
  const std::wstring loader = L"http://127.0.0.1:9/res/WMainLoader.swf?username=ann&t=1";
  const std::wstring upper = L"http://127.0.0.1:9/RES/WMAINLOADER.SWF?USERNAME=BOB";
  const std::wstring otherKey = L"http://127.0.0.1:9/res/WMainLoader.swf?user=ann";
  const std::wstring otherMovie = L"http://127.0.0.1:9/res/Main.swf?username=ann";
  // Larger than the first 1024-byte entry buffer: the walk must grow it and go on.
  const std::wstring longLoader =
      L"http://127.0.0.1:9/res/wmainloader.swf?username=carl&pad=" + std::wstring(1500, L'x');
  for (const auto& url : {loader, upper, otherKey, otherMovie, longLoader}) ASSERT_TRUE(AddCacheEntry(url));

  EXPECT_TRUE(RemoveLoaderCacheEntries());

  EXPECT_FALSE(InCache(loader));
  EXPECT_FALSE(InCache(upper));
  EXPECT_FALSE(InCache(longLoader));
  EXPECT_TRUE(InCache(otherKey));
  EXPECT_TRUE(InCache(otherMovie));
  // Survivors are removed so that a later run starts without them.
  DeleteUrlCacheEntryW(otherKey.c_str());
  DeleteUrlCacheEntryW(otherMovie.c_str());
}

TEST(DISABLED_InOwnProcess, ClearUrlCache) {
  const std::wstring entries[] = {L"http://127.0.0.1:9/game/page.htm", L"http://127.0.0.1:9/res/a.swf?x=1",
                                  L"http://localhost:9/img/" + std::wstring(1200, L'p') + L".png"};
  for (const auto& url : entries) ASSERT_TRUE(AddCacheEntry(url));
  // An expiry date makes each cookie persistent, so it is stored on disk. The test then shows that
  // clearing the cache folder leaves it alone.
  ASSERT_TRUE(InternetSetCookieW(L"http://127.0.0.1:9/", nullptr, L"ef_login_key=k1; expires=Sat, 01-Jan-2039 00:00:00 GMT"));
  ASSERT_TRUE(InternetSetCookieW(L"http://vintro.test/", nullptr, L"sid=s2; expires=Sat, 01-Jan-2039 00:00:00 GMT"));

  const std::wstring folder = ShellFolder(CSIDL_INTERNET_CACHE);
  // More than one file shows that the entries' own files sit beside the index.
  ASSERT_GT(FilesIn(folder).size(), 1u) << "the entries' files are in the cache folder";

  // This process holds the cache's index open, so the folder cannot go with it:
  // everything else goes, and the answer says the folder stayed.
  EXPECT_FALSE(ClearUrlCache());

  for (const auto& url : entries) EXPECT_FALSE(InCache(url));
  EXPECT_NE(CookiesOf(L"http://127.0.0.1:9/").find(L"ef_login_key=k1"), std::wstring::npos);
  EXPECT_NE(CookiesOf(L"http://vintro.test/").find(L"sid=s2"), std::wstring::npos);
  // FilesIn lists no folders, so emptied subfolders may remain without failing this comparison.
  EXPECT_EQ(FilesIn(folder), std::vector<std::wstring>{L"index.dat"});
}

// Runs in a process started after ClearUrlCache's child has ended, and shows that a new process
// can add entries again.
TEST(DISABLED_InOwnProcess, CacheWorksAgain) {
  const std::wstring url = L"http://127.0.0.1:9/after.swf";
  EXPECT_TRUE(AddCacheEntry(url));
  EXPECT_TRUE(InCache(url));
  DeleteUrlCacheEntryW(url.c_str());
}

TEST(RemoveLoaderCacheEntries, RemovesOnlyTheLoaderWithItsUsernameKeyInAnyCase) {
  RunInOwnProcess(L"RemoveLoaderCacheEntries");
}

// Order matters: the second child must start after the first has emptied the cache folder.
TEST(ClearUrlCache, RemovesEveryEntryButKeepsCookiesAndANewProcessCachesAgain) {
  RunInOwnProcess(L"ClearUrlCache");
  RunInOwnProcess(L"CacheWorksAgain");
}

// --- DeleteTree ------------------------------------------------------------------

TEST(DeleteTree, RemovesANestedFolderWithReadOnlyFiles) {
  // The spaces in the folder's name and the `#` in the child's name put such characters into the
  // paths DeleteTree handles.
  ScratchFolder root(L"verev cache tree");
  const std::wstring top = root / L"#SharedObjects";
  ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\ABCD1234").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\ABCD1234\\localhost").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\empty").c_str(), nullptr));
  // The read-only and hidden files show that DeleteTree removes files whatever their attributes.
  WriteFile(top + L"\\top.sol", "a", FILE_ATTRIBUTE_READONLY);
  WriteFile(top + L"\\ABCD1234\\localhost\\game.sol", "b", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  WriteFile(top + L"\\ABCD1234\\plain.sol", "c");

  SetLastError(0);
  EXPECT_TRUE(DeleteTree(top));
  EXPECT_FALSE(Exists(top));
  // Only the folder named is removed, not its parent.
  EXPECT_TRUE(Exists(root.path()));
}

TEST(DeleteTree, AnEmptyFolderGoesAndAMissingOneAnswersTheFailedRemoval) {
  ScratchFolder root(L"verev cache empty");
  const std::wstring empty = root / L"empty";
  ASSERT_TRUE(CreateDirectoryW(empty.c_str(), nullptr));
  // A trailing backslash is accepted.
  EXPECT_TRUE(DeleteTree(empty + L"\\"));
  EXPECT_FALSE(Exists(empty));

  // Cleared so that the error read afterwards can only come from DeleteTree.
  SetLastError(0);
  EXPECT_FALSE(DeleteTree(root / L"missing"));
  const DWORD error = GetLastError();
  // The system may report a missing folder with either code.
  EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) << error;
}

TEST(DeleteTree, RefusesAnEmptyPathARootAndAClimbingPath) {
  ScratchFolder root(L"verev cache refuse");
  const std::wstring keep = root / L"keep.txt";
  WriteFile(keep, "k");
  // An empty path, a drive root with or without its backslash, a bare backslash, and paths with
  // ".." must all be refused before anything is touched. This includes `sub\..`, which resolves to
  // the scratch folder itself.
  const std::wstring refused[] = {L"", L"C:\\", L"C:", L"\\", root.path() + L"\\sub\\..",
                                  root.path() + L"\\.."};
  for (const auto& path : refused) {
    SetLastError(0);
    EXPECT_FALSE(DeleteTree(path)) << std::string(path.begin(), path.end());
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  }
  // The file shows the scratch folder survived the `sub\..` path that names it.
  EXPECT_TRUE(Exists(keep));
}

TEST(DeleteTree, AFileInUseStaysWithItsFoldersAndTheRestGoes) {
  ScratchFolder root(L"verev cache locked");
  const std::wstring top = root / L"tree";
  ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\held").c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\free").c_str(), nullptr));
  WriteFile(top + L"\\held\\game.sol", "held");
  WriteFile(top + L"\\held\\other.sol", "x");
  WriteFile(top + L"\\free\\f.sol", "y");
  // The handle shares only reading, so deleting the file fails while it is open.
  HANDLE held = CreateFileW((top + L"\\held\\game.sol").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  SetLastError(0);
  const bool result = DeleteTree(top);
  // Read before CloseHandle, which may change the last error.
  const DWORD error = GetLastError();
  // Closed before the checks so that the scratch folder's cleanup can remove the file.
  CloseHandle(held);

  EXPECT_FALSE(result);
  EXPECT_NE(error, 0u);
  // The file in use keeps its folder and so `top` itself, while the sibling file and the whole
  // `free` folder still go: DeleteTree goes on after a failure.
  EXPECT_TRUE(Exists(top + L"\\held\\game.sol"));
  EXPECT_FALSE(Exists(top + L"\\held\\other.sol"));
  EXPECT_FALSE(Exists(top + L"\\free"));
}

// A junction (mount point) from `link` to `target`; false where the file system has none.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  // A junction is an empty folder that receives a mount point reparse point.
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  // FILE_FLAG_BACKUP_SEMANTICS is needed to open a folder handle, and FILE_FLAG_OPEN_REPARSE_POINT
  // opens the folder itself.
  HANDLE dir = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  const std::wstring substitute = L"\\??\\" + target;
  const USHORT subBytes = USHORT(substitute.size() * sizeof(wchar_t));
  const USHORT printBytes = USHORT(target.size() * sizeof(wchar_t));
  // REPARSE_DATA_BUFFER's mount point layout: tag, length, reserved, four offsets/lengths, names.
  std::vector<BYTE> buffer(8 + 8 + subBytes + 2 + printBytes + 2, 0);
  auto put16 = [&](size_t at, USHORT v) { memcpy(&buffer[at], &v, 2); };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  memcpy(&buffer[0], &tag, 4);
  // The data length counts the bytes after the 8-byte header: 36 in the example above.
  put16(4, USHORT(buffer.size() - 8));
  put16(8, 0);
  put16(10, subBytes);
  // Name offsets count from the path buffer at byte 16, so the print name starts after the
  // substitute and its 2-byte terminator, at 18 in the example.
  put16(12, USHORT(subBytes + 2));
  put16(14, printBytes);
  memcpy(&buffer[16], substitute.c_str(), subBytes);
  memcpy(&buffer[16 + subBytes + 2], target.c_str(), printBytes);
  DWORD returned = 0;
  const BOOL ok = DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer.data(), DWORD(buffer.size()), nullptr, 0,
                                  &returned, nullptr);
  CloseHandle(dir);
  // On failure the empty folder is removed again, so a failed probe leaves nothing behind.
  if (!ok) RemoveDirectoryW(link.c_str());
  return ok != FALSE;
}

using LinkMaker = bool (*)(const std::wstring& link, const std::wstring& target);

// Z:\tmp\X is /tmp/X.
std::wstring UnixPath(std::wstring path) {
  // For example `Z:\tmp\X` becomes `Z:/tmp/X`, and cutting the two-character drive gives `/tmp/X`.
  for (auto& c : path) c = c == L'\\' ? L'/' : c;
  return path.substr(2);
}

// Starts a Unix program; Wine hands out no waitable handle for one, so the caller
// waits until `done` holds (at most 5 s).
bool RunUnix(const wchar_t* program, std::wstring command, bool (*done)(const std::wstring&),
             const std::wstring& subject) {
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // CreateProcessW needs a writable command line, which is why `command` is taken by value.
  if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  // At most 100 waits of 50 ms, or 5 s in all; the closing check decides the answer, so a program
  // that finishes during the last wait still counts.
  for (int i = 0; i < 100 && !done(subject); ++i) Sleep(50);
  return done(subject);
}

// Wine has no junctions; a Unix symbolic link, made by /bin/ln through Wine's start of
// Unix programs, is what a folder link looks like there (a folder with the reparse
// point attribute).
bool MakeUnixLink(const std::wstring& link, const std::wstring& target) {
  // Runs `ln -s target link` with both paths quoted; the link appearing marks completion.
  return RunUnix(L"Z:\\bin\\ln", L"/bin/ln -s \"" + UnixPath(target) + L"\" \"" + UnixPath(link) + L"\"",
                 Exists, link);
}

// The link leads into `target` when `probe` (a file there) is seen through it.
bool MakeFolderLink(LinkMaker make, const std::wstring& link, const std::wstring& target, const wchar_t* probe) {
  // Fails also when a link was made but does not lead into `target`.
  return make(link, target) && Exists(link + L"\\" + probe);
}

// Builds `tree\sub\link` leading to `outside`, which holds a read-only file. DeleteTree clears
// such files (as shown above), so the file's survival proves the link was not entered.
void ExpectLinksRemovedButNeverEntered(const std::wstring& root, LinkMaker make) {
  const std::wstring outside = root + L"\\outside";
  const std::wstring top = root + L"\\tree";
  ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\sub").c_str(), nullptr));
  WriteFile(outside + L"\\precious.txt", "p", FILE_ATTRIBUTE_READONLY);
  WriteFile(top + L"\\inside.sol", "i");
  ASSERT_TRUE(MakeFolderLink(make, top + L"\\sub\\link", outside, L"precious.txt"));

  // The result is ignored because whether a link itself can be removed differs between junctions
  // and Unix links; the callers check that separately.
  DeleteTree(top);
  EXPECT_TRUE(Exists(outside + L"\\precious.txt"));
  EXPECT_FALSE(Exists(top + L"\\inside.sol"));

  // Given the link itself: whatever happens to the link, its target stays whole.
  ASSERT_TRUE(MakeFolderLink(make, root + L"\\link2", outside, L"precious.txt"));
  DeleteTree(root + L"\\link2");
  EXPECT_TRUE(Exists(outside + L"\\precious.txt"));
}

TEST(DeleteTree, NeverFollowsAFolderLinkOutOfTheFolder) {
  {
    ScratchFolder probe(L"verev cache junction probe");
    // A junction from the probe folder to itself tests whether junctions can be made at all; the
    // probe folder goes when its scope ends.
    if (MakeJunction(probe / L"j", probe.path())) {
      ScratchFolder root(L"verev cache junction");
      ExpectLinksRemovedButNeverEntered(root.path(), MakeJunction);
      EXPECT_FALSE(Exists(root / L"tree\\sub\\link")) << "a junction is removed";
      EXPECT_FALSE(Exists(root / L"link2"));
      // With junctions available, the Unix link branch is not run.
      return;
    }
  }
  if (!Exists(L"Z:\\bin\\ln")) GTEST_SKIP() << "neither junctions nor Unix links can be made here";
  // The process id keeps runs apart; this is no ScratchFolder because the folder is removed with
  // rm below.
  const std::wstring root = L"Z:\\tmp\\verev-cache-link-" + std::to_wstring(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
  ExpectLinksRemovedButNeverEntered(root, MakeUnixLink);
  // A fatal failure in the helper, such as a link that could not be made, leaves the tree's state
  // unknown.
  const bool linksMade = !HasFatalFailure();
  // Wine cannot remove a Unix link as a folder: it stays, and so do the folders holding it.
  if (linksMade) {
    EXPECT_TRUE(Exists(root + L"\\tree\\sub"));
  }
  // rm -r removes the links without following them.
  EXPECT_TRUE(RunUnix(L"Z:\\bin\\rm", L"/bin/rm -rf \"" + UnixPath(root) + L"\"",
                      [](const std::wstring& p) { return !Exists(p); }, root));
}

// --- Flash shared objects ---------------------------------------------------------

TEST(DeleteFlashSharedObjects, RemovesTheSharedObjectsFolderOfTheRoamingProfile) {
  const std::wstring appData = ShellFolder(CSIDL_APPDATA);
  ASSERT_FALSE(appData.empty());
  const std::wstring macromedia = appData + L"\\Macromedia";
  const std::wstring player = macromedia + L"\\Flash Player";
  const std::wstring shared = player + L"\\#SharedObjects";
  // SHCreateDirectoryExW creates every missing level but reports an error when the folder already
  // exists, so existence is checked instead.
  SHCreateDirectoryExW(nullptr, (shared + L"\\XY12").c_str(), nullptr);
  ASSERT_TRUE(Exists(shared + L"\\XY12"));
  WriteFile(shared + L"\\XY12\\settings.sol", "s", FILE_ATTRIBUTE_READONLY);
  // A file beside `#SharedObjects` shows that only that folder is removed.
  WriteFile(player + L"\\keep.txt", "k");

  EXPECT_TRUE(DeleteFlashSharedObjects());
  EXPECT_FALSE(Exists(shared));
  EXPECT_TRUE(Exists(player + L"\\keep.txt"));

  EXPECT_FALSE(DeleteFlashSharedObjects()) << "nothing left to delete answers the failed removal";
  // Removes the file this test added.
  DeleteFileW((player + L"\\keep.txt").c_str());
}

// --- Cache limit ----------------------------------------------------------------------

// Remembers which parts of the cache limit key exist and the old value, and puts them back.
class CacheKeyRestorer {
 public:
  // Records, for each of the three nested keys, whether it exists, then the deepest key's
  // CacheLimit value if it has one.
  CacheKeyRestorer() {
    for (const wchar_t* key : kChain) existed_.push_back(KeyExists(key));
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kChain[2], 0, KEY_READ, &k) == ERROR_SUCCESS) {
      DWORD size = sizeof(oldValue_);
      hadValue_ = RegQueryValueExW(k, L"CacheLimit", nullptr, nullptr, reinterpret_cast<BYTE*>(&oldValue_), &size) ==
                  ERROR_SUCCESS;
      RegCloseKey(k);
    }
  }
  ~CacheKeyRestorer() {
    // Keys made during the test are deleted from the deepest up, since RegDeleteKeyW cannot remove
    // a key that still has subkeys.
    for (int i = 2; i >= 0; --i)
      if (!existed_[i]) RegDeleteKeyW(HKEY_CURRENT_USER, kChain[i]);
    HKEY k = nullptr;
    // The value is restored only when the deepest key existed before; otherwise that key was just
    // deleted.
    if (existed_[2] && RegOpenKeyExW(HKEY_CURRENT_USER, kChain[2], 0, KEY_SET_VALUE, &k) == ERROR_SUCCESS) {
      if (hadValue_)
        RegSetValueExW(k, L"CacheLimit", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&oldValue_), sizeof(oldValue_));
      else
        RegDeleteValueW(k, L"CacheLimit");
      RegCloseKey(k);
    }
  }
  static bool KeyExists(const wchar_t* key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
    RegCloseKey(k);
    return true;
  }
  // Each entry is the parent of the next, and the destructor relies on indexes 0 to 2 in that
  // order.
  static constexpr const wchar_t* kChain[3] = {
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0",
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache",
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content"};

 private:
  std::vector<bool> existed_;
  bool hadValue_ = false;
  DWORD oldValue_ = 0;
};

TEST(SetCacheLimit, WritesTheLimitWhenTheKeyExistsAndCreatesNothingOtherwise) {
  CacheKeyRestorer restore;
  const wchar_t* content = CacheKeyRestorer::kChain[2];
  // Only the deepest key is deleted; the assertion confirms it is gone.
  RegDeleteKeyW(HKEY_CURRENT_USER, content);
  ASSERT_FALSE(CacheKeyRestorer::KeyExists(content));
  // With the key missing, SetCacheLimit must fail and must not create the key.
  EXPECT_FALSE(SetCacheLimit());
  EXPECT_FALSE(CacheKeyRestorer::KeyExists(content));

  HKEY k = nullptr;
  // Creates the key together with any missing parents.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, content, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(k);
  EXPECT_TRUE(SetCacheLimit());
  DWORD type = 0, value = 0, size = sizeof(value);
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, content, L"CacheLimit", RRF_RT_ANY, &type, &value, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, DWORD(REG_DWORD));
  EXPECT_EQ(value, 1048576u);
}

// --- The hall's command -----------------------------------------------------------------

TEST(DISABLED_InOwnProcess, RunClearCacheCommand) {
  const std::wstring shared = ShellFolder(CSIDL_APPDATA) + L"\\Macromedia\\Flash Player\\#SharedObjects";
  SHCreateDirectoryExW(nullptr, (shared + L"\\Q1").c_str(), nullptr);
  WriteFile(shared + L"\\Q1\\a.sol", "a");
  const std::wstring url = L"http://127.0.0.1:9/cmd/page.swf";
  ASSERT_TRUE(AddCacheEntry(url));

  std::wstring shownText;
  // The helper answers the prompt from another thread, because the call below is made on this one;
  // it finds the box, reads its label and presses the first button.
  std::thread helper([&] {
    HWND box = nullptr;
    // The box is found as soon as it exists; its text label comes with its
    // initialisation, and it is shown after that.
    for (auto deadline = std::chrono::steady_clock::now() + 5s; !box && std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(10ms)) {
      // `#32770` is the standard dialog window class; the box is matched by its caption.
      box = FindWindowW(L"#32770", skin::kPromptCaption);
      // 0xFFFF is the label's control id; a box that is hidden or has no label yet is not ready.
      if (box && (!IsWindowVisible(box) || !GetDlgItem(box, 0xFFFF))) box = nullptr;
    }
    // Without a box, shownText stays empty and the check below fails.
    if (!box) return;
    wchar_t text[64] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 64);
    shownText = text;
    // Posted rather than sent, so the helper does not wait on the box's thread.
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(skin::kMsgButton1, BN_CLICKED), 0);
  });
  RunClearCacheCommand();
  helper.join();

  EXPECT_EQ(shownText, L"缓存清除完毕！");
  // Polls every 20 ms for at most 5 s until both the folder and the cache entry are gone.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while ((Exists(shared) || InCache(url)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(Exists(shared));
  EXPECT_FALSE(InCache(url));
}

// Runs in its own process because the command empties the URL cache.
TEST(RunClearCacheCommand, TellsThePlayerAndClearsInTheBackground) { RunInOwnProcess(L"RunClearCacheCommand"); }

}  // namespace
}  // namespace verev::services
