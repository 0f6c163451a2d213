// Installation without an installer: the copy in the machine-wide
// installation folder, the desktop and start-menu shortcuts.
#pragma once

#include <windows.h>

#include <string>

namespace verev {

// "<machine-wide application data>\Vintro\GameLogin".
std::wstring InstallationFolderPath();

// Writes a shell link to `target` (icon: the target's first) with
// `arguments` and, when given and not empty, `description`. TRUE only when
// the .lnk was saved. Needs COM on this thread.
BOOL MakeShellLink(const wchar_t* linkPath, const wchar_t* target, const wchar_t* description,
                   const wchar_t* arguments);

// The all-users desktop shortcut "VintroCaldrevanverev" to `target` with
// "/EfVintroD"; a per-user copy of it is removed first.
BOOL MakeDesktopShortcut(const wchar_t* target);
// A shortcut `name` in the all-users start-menu folder "Vintro登录器", which
// is created when missing.
BOOL MakeStartMenuShortcut(const wchar_t* name, const wchar_t* target, const wchar_t* arguments);
BOOL DeleteDesktopShortcut(const wchar_t* name);
BOOL DeleteStartMenuShortcut(const wchar_t* name);

// Copies this executable into the installation folder (keeping its file
// name), makes the three shortcuts and starts the installed copy. Returns 1;
// every failure on the way is silent.
int InstallSelf();
// The same for the executable at `runningExe`.
int InstallSelfFrom(const std::wstring& runningExe);

}  // namespace verev
