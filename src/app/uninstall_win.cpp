/*
 * Performs the uninstall. The registry key and the shortcuts are removed first; the running
 * executable is then handed to a batch script that deletes it once the process has ended; the
 * uninstall counter is pinged before the message box. The script goes to the temporary folder as
 * ANSI code page bytes and is started hidden at idle priority. CountFilesInTree decides whether
 * the executable's folder is removed with it. UninstallWith takes the executable path, ping
 * starter and message box as UninstallHooks, and UninstallSelf fills them with the real ones.
 */
#include "app/uninstall_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <optional>

#include "app/install.h"
#include "fw/com_win.h"
#include "app/install_win.h"
#include "fw/process_win.h"
#include "app/uninstall_script.h"
#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "skin/skin_message_box_win.h"

namespace verev {
namespace {

constexpr wchar_t kRemovedText[] = L"Vintro - Caldrevan已成功移除，部分文件将在程序退出\r\n或计算机重启后自行删除";
constexpr wchar_t kCaption[] = L"Vintro - Caldrevan";

// Owns a FindFirstFileW search handle and closes it with FindClose, as the search API requires. An
// invalid handle is held but never closed.
class FindScope {
 public:
  explicit FindScope(HANDLE h) noexcept : h_(h) {}
  ~FindScope() {
    if (h_ != INVALID_HANDLE_VALUE) FindClose(h_);
  }
  FindScope(const FindScope&) = delete;
  FindScope& operator=(const FindScope&) = delete;
  bool ok() const noexcept { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const noexcept { return h_; }

 private:
  HANDLE h_;
};

bool IsDots(const wchar_t* name) { return !wcscmp(name, L".") || !wcscmp(name, L".."); }

// The path as the batch interpreter will read it: bytes of the ANSI code page.
// A path that does not survive the conversion (a '?' in a del would be a
// wildcard) is tried in its short form; otherwise there is no safe script.
std::optional<std::string> ScriptPath(const std::wstring& path) {
  auto convert = [](const std::wstring& wide) -> std::optional<std::string> {
    BOOL lossy = FALSE;
    // WC_NO_BEST_FIT_CHARS stops look-alike substitution. Any character the code page lacks sets
    // `lossy`, and the form is rejected instead of becoming a different path.
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (bytes <= 0 || lossy) return std::nullopt;
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, out.data(), bytes, nullptr, nullptr);
    // Passing length -1 converts the terminator too, so the size counts it. Dropping that byte
    // leaves only the path.
    out.resize(static_cast<size_t>(bytes - 1));
    return out;
  };
  if (auto direct = convert(path)) return direct;
  wchar_t shortPath[MAX_PATH] = {};
  // The short form is converted with the same check. If there is no short name, the long form
  // comes back and fails that check again.
  const DWORD n = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return std::nullopt;
  return convert(shortPath);
}

// A fresh "Del<hex>.tmp" in the temporary folder (it stays behind) and the
// script name made from it.
std::wstring NewScriptPath() {
  wchar_t temp[MAX_PATH] = {};
  const DWORD n = GetTempPathW(MAX_PATH, temp);
  if (n == 0 || n >= MAX_PATH) return {};
  wchar_t unique[MAX_PATH] = {};
  // With 0 as the number, GetTempFileNameW creates the unique .tmp file and leaves it in place.
  // The script is a different file, named after it with ".bat" added.
  if (!GetTempFileNameW(temp, AsWide(uninstall::kScriptPrefix).c_str(), 0, unique)) return {};
  return std::wstring(unique) + L".bat";
}

bool StartHiddenIdle(const std::wstring& scriptPath) {
  std::wstring commandLine = L"\"" + scriptPath + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
    return false;
  fw::UniqueHandle process(info.hProcess);
  fw::UniqueHandle thread(info.hThread);
  // The process was not created suspended, so its primary thread is lowered to idle only once it
  // is already running. Both handles close on return, without waiting for the script.
  SetThreadPriority(thread.get(), THREAD_PRIORITY_IDLE);
  return true;
}

void RemoveShortcuts() {
  fw::OleScope com;
  DeleteDesktopShortcut(AsWide(install::kShortcutName).c_str());
  DeleteStartMenuShortcut(AsWide(install::kShortcutName).c_str());
  DeleteStartMenuShortcut(AsWide(install::kUninstallShortcutName).c_str());
  const std::wstring programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (programs.empty()) return;
  const std::wstring folder = AsWide(install::StartMenuFolder(AsU16(programs)));
  // A start-menu folder that cannot be listed counts as 1, so it is left alone. The folder is
  // removed only when nothing is left in its tree.
  if (CountFilesInTree(folder.c_str()) == 0) RemoveDirectoryW(folder.c_str());
}

}  // namespace

// Counts files recursively and counts each reparse-point folder as one file. A null or empty path
// gives 0, and a folder that cannot be listed gives 1.
size_t CountFilesInTree(const wchar_t* folder) {
  if (!folder || !*folder) return 0;
  std::wstring base(folder);
  if (base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW entry{};
  FindScope find(FindFirstFileW((base + L"*").c_str(), &entry));
  if (!find.ok()) return 1;
  size_t count = 0;
  do {
    if (IsDots(entry.cFileName)) continue;
    const bool isFolder = entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // A linked folder may lead back into this tree: count it, do not follow it.
    if (isFolder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      count += CountFilesInTree((base + entry.cFileName).c_str());
    else
      ++count;
  } while (FindNextFileW(find.get(), &entry));
  return count;
}

// Opens or creates the file, moves to its end and writes once. Answers the bytes written, or -1 on
// failure, with GetLastError kept across the handle's closing so the caller sees the failing
// call's error.
int AppendTextToFile(const wchar_t* path, std::string_view text) {
  fw::UniqueHandle file(
      CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return -1;
  DWORD written = 0;
  if (SetFilePointer(file.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER ||
      !WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    const DWORD error = GetLastError();
    file.reset();
    SetLastError(error);
    return -1;
  }
  return static_cast<int>(written);
}

std::wstring ScheduleDeleteOf(const std::wstring& exePath) {
  const std::wstring scriptPath = NewScriptPath();
  if (scriptPath.empty() || exePath.empty()) return {};
  const auto exe = ScriptPath(exePath);
  const auto script = ScriptPath(scriptPath);
  if (!exe || !script) return {};
  // The folder is cut as FolderOf does, but on the wide path, because the file count needs the
  // real folder rather than its ANSI spelling.
  const size_t slash = exePath.find_last_of(L'\\');
  const std::wstring folder = slash == std::wstring::npos ? exePath : exePath.substr(0, slash);
  // The executable is one of the counted files, so a count of 1 means it is alone. For example, a
  // folder holding only the executable is removed, while one with Statistic.ini beside it stays.
  const bool removeFolder = uninstall::RemovesFolder(CountFilesInTree(folder.c_str()));
  const std::string text = uninstall::SelfDeleteScript(*exe, *script, removeFolder);
  if (text.empty()) return {};
  // A stale script of the same name would run first and delete itself, and
  // with it the lines appended here.
  DeleteFileW(scriptPath.c_str());
  if (AppendTextToFile(scriptPath.c_str(), text) != static_cast<int>(text.size())) return {};
  // Answers the script path once the script has started, and an empty string on any failure; both
  // callers ignore the answer.
  return StartHiddenIdle(scriptPath) ? scriptPath : std::wstring();
}

void ScheduleSelfDelete() { ScheduleDeleteOf(ExePath()); }

int UninstallWith(const UninstallHooks& hooks) {
  // No step depends on the success of an earlier one. The deletion is only scheduled, so the
  // message box still shows while the executable is running.
  SHDeleteKeyW(HKEY_LOCAL_MACHINE, AsWide(install::kRegistryKey).c_str());
  RemoveShortcuts();
  ScheduleDeleteOf(hooks.exePath);
  CountAndPing(stats::Counter::kUnInst, hooks.platform, hooks.startPing);
  // The message box's answer becomes the function's result; it is shown with type 0.
  return hooks.showMessage(kRemovedText, kCaption, 0);
}

int UninstallSelf(const PlatformConfig& platform, const PingStarter& startPing) {
  // The real hooks: this process's executable path and the skinned message box with no owner
  // window.
  return UninstallWith({ExePath(), platform, startPing, [](const wchar_t* text, const wchar_t* caption, UINT type) {
                          return skin::SkinMessageBox(nullptr, text, caption, type);
                        }});
}

}  // namespace verev
