// Process-level helpers: this executable's path, well-known folders, starting
// copies of ourselves.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "base/wide_win.h"

namespace verev {

// This executable's full path (GetModuleFileNameW, 260 units).
std::wstring ExePath();
// The folder of this executable, without a trailing backslash.
std::wstring ExeFolder();
// A file name in this executable's folder.
std::wstring PathInExeFolder(std::wstring_view fileName);
// A shell folder by CSIDL (current path type); empty when the system has none.
std::wstring ShellFolder(int csidl);
// This process's arguments split by the Windows rules (argument 0 included).
std::vector<u16> CommandLineArgs();

// Starts `path` (or this executable when null) as an independent process with
// no arguments. Failures are ignored: the caller goes on either way.
void LaunchProcess(const wchar_t* path = nullptr);

// Starts a command line as an independent process the way verev starts its
// own copies; returns the process handle (caller owns it) or null.
HANDLE StartCommandLine(const std::wstring& commandLine);

}  // namespace verev
