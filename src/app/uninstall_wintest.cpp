/*
 * Tests the uninstall helpers against the real file system, registry and process list. The
 * counting and append tests work in throwaway temp folders. The ScheduleDeleteOf tests start a
 * real deletion script, then poll with a time-out for the ping processes of its wait loop and for
 * files to vanish. The UninstallSelf tests first install a copy through InstallSelfFrom, then run
 * UninstallWith with Recorded hooks that capture the ping and the message instead of sending or
 * showing them. ScriptLeftovers and RegistryCleanup record the state when they are built and undo
 * what was added in their destructors, so each must be built before the code that adds to that
 * state.
 */
#include "app/uninstall_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>
#include <shlwapi.h>
#include <tlhelp32.h>

#include <set>
#include <vector>

#include "app/install_testing_win.h"
#include "app/install_win.h"
#include "net/platform_config_win.h"
#include "fw/handles_win.h"
#include "fw/process_win.h"
#include "app/stats.h"
#include "app/uninstall_script.h"
#include "base/wide_win.h"

namespace verev {
namespace {

using install_testing::Exists;
using install_testing::ReadAll;
using install_testing::TempFolder;
using install_testing::WaitFor;
using install_testing::WriteAll;

// The product's key that uninstalling must remove; WriteUpdateState also gives it a subkey and a
// value, so the check shows a populated key goes, not only an empty one.
constexpr wchar_t kRegistryKey[] = L"Software\\Vintro\\GameLogin\\EfVintro";
// Upper bound for every wait on a script; WaitFor and SawPingPasses return as soon as their
// condition holds, so the bound only matters when something hangs.
constexpr DWORD kScriptWaitMs = 15000;

// Keeps the trailing backslash that GetTempPathW gives, so a bare file name can be appended
// directly; the zeroed buffer makes a failed call answer an empty path.
std::wstring TempPath() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  return temp;
}

// The empty "Del<hex>.tmp" files that naming a script leaves behind.
std::set<std::wstring> ScriptNameFiles() {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((TempPath() + L"Del*.tmp").c_str(), &entry);
  // No match, or a failed search, gives an empty set rather than an error.
  if (find == INVALID_HANDLE_VALUE) return names;
  do names.insert(entry.cFileName);
  while (FindNextFileW(find, &entry));
  FindClose(find);
  return names;
}

// Removes the name files this test made (the scripts remove themselves).
class ScriptLeftovers {
 public:
  // Taken before the test names any script, so the destructor deletes only name files that
  // appeared during the test and leaves older ones alone.
  ScriptLeftovers() : before_(ScriptNameFiles()) {}
  ~ScriptLeftovers() {
    // cFileName holds no folder, so the temp path is put back in front before deleting.
    for (const auto& name : ScriptNameFiles())
      if (!before_.count(name)) DeleteFileW((TempPath() + name).c_str());
  }
  ScriptLeftovers(const ScriptLeftovers&) = delete;
  ScriptLeftovers& operator=(const ScriptLeftovers&) = delete;

 private:
  std::set<std::wstring> before_;
};

TEST(CountFilesInTree, CountsTheFilesOfTheWholeTree) {
  TempFolder root(L"verev count");
  // An empty folder counts zero whether or not its path already ends in a separator.
  EXPECT_EQ(CountFilesInTree(root.path().c_str()), 0u);
  EXPECT_EQ(CountFilesInTree((root.path() + L"\\").c_str()), 0u);
  CreateDirectoryW((root / L"empty").c_str(), nullptr);
  EXPECT_EQ(CountFilesInTree(root.path().c_str()), 0u) << "an empty subfolder adds nothing";
  WriteAll(root / L"a.exe", "x");
  EXPECT_EQ(CountFilesInTree(root.path().c_str()), 1u);
  CreateDirectoryW((root / L"sub").c_str(), nullptr);
  CreateDirectoryW((root / L"sub\\deeper").c_str(), nullptr);
  WriteAll(root / L"sub\\b.txt", "x");
  WriteAll(root / L"sub\\deeper\\c.txt", "x");
  WriteAll(root / L"sub\\deeper\\d.txt", "x");
  // Four files: a.exe at the top, b.txt one level down, c.txt and d.txt two levels down; the
  // folders themselves add nothing.
  EXPECT_EQ(CountFilesInTree(root.path().c_str()), 4u);
  EXPECT_EQ(CountFilesInTree((root.path() + L"\\").c_str()), 4u);
}

TEST(CountFilesInTree, NothingForNoFolderAndOneForAnUnlistableOne) {
  TempFolder root(L"verev count");
  // A null or empty name counts 0, whereas a named folder that cannot be listed counts 1.
  EXPECT_EQ(CountFilesInTree(nullptr), 0u);
  EXPECT_EQ(CountFilesInTree(L""), 0u);
  EXPECT_EQ(CountFilesInTree((root / L"missing").c_str()), 1u);
}

TEST(AppendTextToFile, CreatesThenAppends) {
  TempFolder root(L"verev append");
  const std::wstring path = root / L"s.bat";
  // The answer is the byte count: "cd\\\r\n" is c, d, a backslash, CR and LF, 5 bytes, and the
  // next text is 6; reading back both in order shows the second call appended rather than
  // overwrote.
  EXPECT_EQ(AppendTextToFile(path.c_str(), "cd\\\r\n"), 5);
  EXPECT_EQ(AppendTextToFile(path.c_str(), "rd x\r\n"), 6);
  EXPECT_EQ(ReadAll(path), "cd\\\r\nrd x\r\n");
}

TEST(AppendTextToFile, MinusOneWithTheSystemErrorKept) {
  TempFolder root(L"verev append");
  // Cleared first, so the check proves the failed call itself left ERROR_PATH_NOT_FOUND, caused by
  // the missing subfolder.
  SetLastError(0);
  EXPECT_EQ(AppendTextToFile((root / L"missing\\s.bat").c_str(), "x"), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Each pass of a script's wait loop runs one ping: a second ping process shows that the
// script has tried its deletion and gone back round. True once `passes` distinct ping
// processes were seen; the time-out only guards against a hang.
bool SawPingPasses(size_t passes, DWORD ms) {
  // Process ids rather than a count, so one ping seen in several snapshots counts once.
  std::set<DWORD> seen;
  // Polls every 10 ms; only the sleeps are added to `waited`, so the real time spent can exceed
  // `ms`.
  for (DWORD waited = 0; waited < ms; waited += 10) {
    fw::UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    // Process32FirstW requires dwSize to hold the structure's size.
    entry.dwSize = sizeof entry;
    for (BOOL more = snapshot && Process32FirstW(snapshot.get(), &entry); more;
         more = Process32NextW(snapshot.get(), &entry))
      if (_wcsicmp(entry.szExeFile, L"ping.exe") == 0) seen.insert(entry.th32ProcessID);
    if (seen.size() >= passes) return true;
    Sleep(10);
  }
  return false;
}

// Each unit is narrowed to char as is, which keeps the text only for ASCII paths like those the
// tests use.
std::string Ansi(const std::wstring& s) { return std::string(s.begin(), s.end()); }  // ASCII test paths

// The executable alone in its folder: the script waits as long as the file is
// held, then removes the file, the folder and itself.
TEST(ScheduleDeleteOf, WaitsForTheFileThenRemovesItsFolderAndItself) {
  ScriptLeftovers leftovers;
  TempFolder root(L"verev selfdelete");
  const std::wstring folder = root / L"install here";
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring exe = folder + L"\\verev.exe";
  WriteAll(exe, "MZ");
  // Shares only reading, not deletion, so the script's delete fails while this handle is open and
  // keeps it in its wait loop.
  HANDLE held = CreateFileW(exe.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  // An empty answer means no script was started.
  const std::wstring script = ScheduleDeleteOf(exe);
  ASSERT_FALSE(script.empty());
  // Its bytes, read while it loops.
  EXPECT_EQ(ReadAll(script), uninstall::SelfDeleteScript(Ansi(exe), Ansi(script), true));
  // Two distinct pings mean the script has failed at least one deletion and gone back round while
  // the file was held.
  EXPECT_TRUE(SawPingPasses(2, kScriptWaitMs)) << "the script did not go round its wait loop";
  EXPECT_TRUE(Exists(exe)) << "deleted while still held";
  // Releasing the handle lets the next pass of the loop delete the file.
  CloseHandle(held);

  EXPECT_TRUE(WaitFor([&] { return !Exists(folder); }, kScriptWaitMs)) << "folder not removed";
  EXPECT_FALSE(Exists(exe));
  EXPECT_TRUE(WaitFor([&] { return !Exists(script); }, kScriptWaitMs)) << "script left behind";
}

// With anything else beside it, only the executable goes.
TEST(ScheduleDeleteOf, LeavesTheFolderAndOtherFilesAlone) {
  ScriptLeftovers leftovers;
  TempFolder root(L"verev selfdelete");
  const std::wstring exe = root / L"verev.exe";
  WriteAll(exe, "MZ");
  // A second file in the folder: the expected script is built with false, the case without folder
  // removal.
  WriteAll(root / L"Statistic.ini", "[EfVintro]\r\nGame=3\r\n");

  const std::wstring script = ScheduleDeleteOf(exe);
  ASSERT_FALSE(script.empty());
  EXPECT_EQ(ReadAll(script), uninstall::SelfDeleteScript(Ansi(exe), Ansi(script), false));

  // Both the executable and the script must vanish before the kept file and folder are checked.
  EXPECT_TRUE(WaitFor([&] { return !Exists(exe) && !Exists(script); }, kScriptWaitMs));
  EXPECT_TRUE(Exists(root / L"Statistic.ini"));
  EXPECT_TRUE(Exists(root.path()));
}

// A percent sign in the path must reach the deletion literally: the file
// named goes, and a file whose name the interpreter could make of it stays.
TEST(ScheduleDeleteOf, APercentSignInThePathIsTakenLiterally) {
  ScriptLeftovers leftovers;
  // The folder name holds a percent sign too, so the whole path, not just the file name, must pass
  // through literally.
  TempFolder root(L"verev 100%");
  const std::wstring exe = root / L"%OS%.exe";
  WriteAll(exe, "MZ");
  WriteAll(root / L"keep.txt", "x");
  // Windows_NT.exe is what %OS%.exe would become if the interpreter expanded the variable, so its
  // survival shows no expansion happened.
  WriteAll(root / L"Windows_NT.exe", "x");

  const std::wstring script = ScheduleDeleteOf(exe);
  ASSERT_FALSE(script.empty());

  EXPECT_TRUE(WaitFor([&] { return !Exists(exe); }, kScriptWaitMs)) << "the named file was not deleted";
  // The script removes itself last: after that it can delete nothing more.
  EXPECT_TRUE(WaitFor([&] { return !Exists(script); }, kScriptWaitMs)) << "script left behind";
  EXPECT_TRUE(Exists(root / L"Windows_NT.exe"));
  EXPECT_TRUE(Exists(root / L"keep.txt"));
}

using install_testing::DesktopLink;
using install_testing::InstallationCleanup;
using install_testing::kName;
using install_testing::kUninstallName;
using install_testing::StartMenuFolder;
using install_testing::StartMenuLink;

bool KeyExists(const wchar_t* path) {
  HKEY key = nullptr;
  // Any failure to open, access denial included, reads as absent.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// The update state under the product's key, with a value and a subkey.
void WriteUpdateState() {
  HKEY key = nullptr;
  // RegCreateKeyExW creates the missing keys above Sub as well, so this also makes the product
  // key; an ASSERT here returns only from this helper, not from the test.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Vintro\\GameLogin\\EfVintro\\Sub", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kRegistryKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD days = 3;
  RegSetValueExW(key, L"DisableDays", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&days), sizeof(days));
  RegCloseKey(key);
}

// Removes the vendor's registry branch again when the test made it.
class RegistryCleanup {
 public:
  // Checked on the whole vendor branch, so a branch that predates the test is never deleted, and
  // one the test made goes entirely, subkeys included, through SHDeleteKeyW.
  RegistryCleanup() : existed_(KeyExists(L"Software\\Vintro")) {}
  ~RegistryCleanup() {
    if (!existed_) SHDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Vintro");
  }
  RegistryCleanup(const RegistryCleanup&) = delete;
  RegistryCleanup& operator=(const RegistryCleanup&) = delete;

 private:
  bool existed_;
};

struct Recorded {
  std::vector<std::wstring> pings;
  std::vector<std::wstring> messages;
  std::wstring caption;
  // Starts at 99 so the later check for 0 can only pass if the shower was called with 0.
  UINT type = 99;
  // The lambdas capture `this`, so the Recorded object must outlive the UninstallWith call; the
  // shower answers 1, which the first test expects UninstallWith to pass back.
  UninstallHooks Hooks(const std::wstring& exe) {
    return {exe, LoadPlatformConfig(), [this](const std::wstring& address) { pings.push_back(address); },
            [this](const wchar_t* text, const wchar_t* caption_, UINT type_) {
              messages.push_back(text);
              caption = caption_;
              type = type_;
              return 1;
            }};
  }
};

// Copies record_args.exe as verev.exe into a download folder and installs it from there; the files
// are registered for cleanup before installing, so a failing test still removes them.
std::wstring InstalledCopy(InstallationCleanup& cleanup) {
  TempFolder download(L"verev download");
  const std::wstring running = download / L"verev.exe";
  CopyFileW(PathInExeFolder(L"record_args.exe").c_str(), running.c_str(), FALSE);
  const std::wstring installed = InstallationFolderPath() + L"\\verev.exe";
  const std::wstring record = InstallationFolderPath() + L"\\record_args.txt";
  cleanup.Add(installed);
  cleanup.Add(record);
  cleanup.Add(InstallationFolderPath() + L"\\Statistic.ini");
  InstallSelfFrom(running);
  // The copy that installation starts writes its record, so a non-empty record means it has run.
  WaitFor([&] { return !ReadAll(record).empty(); }, 10000);  // the started copy has ended
  // Retries the delete until it succeeds, so the copy no longer holds the record; neither wait's
  // result is checked, and a time-out shows up later as a failed check.
  WaitFor([&] { return DeleteFileW(record.c_str()) != FALSE; }, 5000);
  return installed;
}

TEST(UninstallSelf, RemovesShortcutsKeyAndExecutableCountsAndReports) {
  ScriptLeftovers leftovers;
  RegistryCleanup registry;
  InstallationCleanup cleanup;
  const std::wstring installed = InstalledCopy(cleanup);
  ASSERT_TRUE(Exists(installed));
  ASSERT_TRUE(Exists(DesktopLink()));
  // UnInst=41 so the removal must raise it to 42, visible both in the ping's count and in the file
  // afterwards; Game=9 is another counter kept alongside.
  WriteAll(InstallationFolderPath() + L"\\Statistic.ini", "[EfVintro]\r\nUnInst=41\r\nGame=9\r\n");
  WriteUpdateState();
  ASSERT_TRUE(KeyExists(kRegistryKey));
  Recorded recorded;

  // Answers what the recorded shower returned.
  EXPECT_EQ(UninstallWith(recorded.Hooks(installed)), 1);

  EXPECT_FALSE(KeyExists(kRegistryKey));
  EXPECT_FALSE(Exists(DesktopLink()));
  EXPECT_FALSE(Exists(StartMenuLink(kName)));
  EXPECT_FALSE(Exists(StartMenuLink(kUninstallName)));
  EXPECT_FALSE(Exists(StartMenuFolder())) << "the emptied start-menu folder stays";
  ASSERT_EQ(recorded.messages.size(), 1u);
  EXPECT_EQ(recorded.messages[0], L"Vintro - Caldrevan已成功移除，部分文件将在程序退出\r\n或计算机重启后自行删除");
  EXPECT_EQ(recorded.caption, L"Vintro - Caldrevan");
  EXPECT_EQ(recorded.type, 0u);
  ASSERT_EQ(recorded.pings.size(), 1u);
  // The ping is the statistics address with "&count=" and the new count 42 appended.
  EXPECT_EQ(recorded.pings[0], AsWide(LoadPlatformConfig().StatUrl(u"uninstall.htm?tag=efvintro&ver=3.0.0.1")) + L"&count=42");
  wchar_t value[32] = {};
  // The empty default makes a missing value read as "" and fail the comparison with 42.
  GetPrivateProfileStringW(L"EfVintro", L"UnInst", L"", value, 32, (InstallationFolderPath() + L"\\Statistic.ini").c_str());
  EXPECT_STREQ(value, L"42");

  // The script deletes the executable after UninstallWith has returned, so this polls.
  EXPECT_TRUE(WaitFor([&] { return !Exists(installed); }, kScriptWaitMs)) << "the executable stays";
  EXPECT_TRUE(Exists(InstallationFolderPath() + L"\\Statistic.ini")) << "the counters go with it";
}

// A shortcut the player put into the start-menu folder keeps the folder.
TEST(UninstallSelf, KeepsAStartMenuFolderThatHoldsOtherFiles) {
  ScriptLeftovers leftovers;
  RegistryCleanup registry;
  InstallationCleanup cleanup;
  const std::wstring installed = InstalledCopy(cleanup);
  // Any extra file in the start-menu folder should keep the folder.
  const std::wstring players = StartMenuFolder() + L"\\mine.lnk";
  WriteAll(players, "x");
  Recorded recorded;

  UninstallWith(recorded.Hooks(installed));

  EXPECT_FALSE(Exists(StartMenuLink(kName)));
  EXPECT_TRUE(Exists(players));
  EXPECT_TRUE(WaitFor([&] { return !Exists(installed); }, kScriptWaitMs));
  // The test removes the player's file itself, since uninstalling leaves it.
  DeleteFileW(players.c_str());
}

}  // namespace
}  // namespace verev
