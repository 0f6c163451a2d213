/*
 * Wraps the Win32 calls for this executable's path and folder, shell folders, the split command
 * line and starting processes. ExeFolder and PathInExeFolder derive from ExePath; LaunchProcess
 * quotes a path and hands it to StartCommandLine.
 */
#include "fw/process_win.h"

#include <shellapi.h>
#include <shlobj.h>

namespace verev {

std::wstring ExePath() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A count of MAX_PATH or more means the path was cut to the buffer, so the length is clamped to
  // MAX_PATH - 1 units.
  return std::wstring(buffer, n < MAX_PATH ? n : MAX_PATH - 1);
}

std::wstring ExeFolder() {
  std::wstring path = ExePath();
  const size_t slash = path.find_last_of(L"\\/");
  // No separator yields an empty folder; "C:\\a\\b.exe" gives "C:\\a".
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring PathInExeFolder(std::wstring_view fileName) { return ExeFolder() + L"\\" + std::wstring(fileName); }

std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return {};
  return buffer;
}

std::vector<u16> CommandLineArgs() {
  std::vector<u16> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  // A failed split gives an empty vector; otherwise the array is copied, then freed with
  // LocalFree.
  if (!argv) return args;
  for (int i = 0; i < count; ++i) args.push_back(AsU16(argv[i]));
  LocalFree(argv);
  return args;
}

HANDLE StartCommandLine(const std::wstring& commandLine) {
  std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(nullptr, mutableLine.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                      nullptr, &startup, &info))
    return nullptr;
  // The thread handle is closed at once; the caller must close the returned process handle.
  CloseHandle(info.hThread);
  return info.hProcess;
}

void LaunchProcess(const wchar_t* path) {
  // Null selects this executable.
  const std::wstring target = path ? std::wstring(path) : ExePath();
  // Quoted so that a path with blanks is one argument 0 for the new process.
  if (HANDLE process = StartCommandLine(L"\"" + target + L"\"")) CloseHandle(process);
}

}  // namespace verev
