/*
 * Carries out installation on this machine: it resolves shell folders, turns the paths from
 * install.h into wide strings, and writes or deletes .lnk files through the shell link object.
 * InstallSelfFrom ties these together: it creates the folders, copies the running executable
 * unless it already is the installed copy, makes the desktop and both start-menu shortcuts, then
 * passes the installed path to LaunchProcess. The shortcut helpers call CoCreateInstance and so
 * need COM initialised on the calling thread; InstallSelfFrom holds an fw::OleScope for its whole
 * length.
 */
#include "app/install_win.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include "app/install.h"
#include "fw/com_win.h"
#include "fw/process_win.h"
#include "base/wide_win.h"
#include "fw/com_win.h"

namespace verev {
namespace {

bool FileExists(const wchar_t* path) {
  const DWORD attributes = GetFileAttributesW(path);
  // A folder at the target path counts as missing, so the shortcut makers below never link to a
  // directory.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsEmpty(const wchar_t* s) { return !s || !*s; }

std::wstring ShortcutIn(const std::wstring& folder, const wchar_t* name) {
  return AsWide(install::ShortcutPath(AsU16(folder), AsU16(name)));
}

std::wstring StartMenuFolderPath(const std::wstring& programs) {
  return AsWide(install::StartMenuFolder(AsU16(programs)));
}

void DeletePerUserDesktopCopy(const std::wstring& commonDesktop) {
  // The per-user path is built by install::PerUserDesktopShortcut from the documents folder and
  // the all-users desktop; nothing is deleted when either path lacks a backslash.
  const auto link = install::PerUserDesktopShortcut(AsU16(ShellFolder(CSIDL_PERSONAL)), AsU16(commonDesktop),
                                                    install::kShortcutName);
  if (link) DeleteFileW(AsWide(*link).c_str());
}

}  // namespace

std::wstring InstallationFolderPath() {
  return AsWide(install::InstallationFolder(AsU16(ShellFolder(CSIDL_COMMON_APPDATA))));
}

BOOL MakeShellLink(const wchar_t* linkPath, const wchar_t* target, const wchar_t* description,
                   const wchar_t* arguments) {
  if (!linkPath || !target) return FALSE;
  fw::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) return FALSE;
  // The icon is the target's first icon, index 0.
  if (FAILED(link->SetPath(target)) || FAILED(link->SetIconLocation(target, 0))) return FALSE;
  fw::ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return FALSE;
  if (FAILED(link->SetArguments(arguments ? arguments : L""))) return FALSE;
  // A null or empty description leaves the link's own, while arguments are always set, an absent
  // one as empty text.
  if (!IsEmpty(description) && FAILED(link->SetDescription(description))) return FALSE;
  // Save comes last, so a failure at any earlier step writes no file.
  return SUCCEEDED(file->Save(linkPath, TRUE));
}

BOOL MakeDesktopShortcut(const wchar_t* target) {
  if (IsEmpty(target) || !FileExists(target)) return FALSE;
  const std::wstring desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (desktop.empty()) return FALSE;
  // The per-user copy is removed first so only the all-users shortcut remains.
  DeletePerUserDesktopCopy(desktop);
  const std::wstring name = AsWide(install::kShortcutName);
  return MakeShellLink(ShortcutIn(desktop, name.c_str()).c_str(), target, name.c_str(),
                       AsWide(install::kLaunchArguments).c_str());
}

BOOL MakeStartMenuShortcut(const wchar_t* name, const wchar_t* target, const wchar_t* arguments) {
  if (IsEmpty(name) || IsEmpty(target) || !FileExists(target)) return FALSE;
  const std::wstring programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (programs.empty()) return FALSE;
  const std::wstring folder = StartMenuFolderPath(programs);
  CreateDirectoryW(folder.c_str(), nullptr);  // an existing folder is fine
  return MakeShellLink(ShortcutIn(folder, name).c_str(), target, nullptr, arguments);
}

BOOL DeleteDesktopShortcut(const wchar_t* name) {
  if (IsEmpty(name)) return FALSE;
  const std::wstring desktop = ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  if (desktop.empty()) return FALSE;
  return DeleteFileW(ShortcutIn(desktop, name).c_str());
}

BOOL DeleteStartMenuShortcut(const wchar_t* name) {
  if (IsEmpty(name)) return FALSE;
  const std::wstring programs = ShellFolder(CSIDL_COMMON_PROGRAMS);
  if (programs.empty()) return FALSE;
  return DeleteFileW(ShortcutIn(StartMenuFolderPath(programs), name).c_str());
}

int InstallSelfFrom(const std::wstring& runningExe) {
  fw::OleScope com;
  const u16 appData = AsU16(ShellFolder(CSIDL_COMMON_APPDATA));
  if (appData.empty()) return 1;  // no machine-wide folder: nowhere to install
  // The vendor folder is made first because CreateDirectoryW creates only the last level of a
  // path; a failure because the folder already exists is ignored.
  CreateDirectoryW(AsWide(install::VendorFolder(appData)).c_str(), nullptr);
  CreateDirectoryW(AsWide(install::InstallationFolder(appData)).c_str(), nullptr);
  const std::wstring installed = AsWide(install::InstalledExePath(install::InstallationFolder(appData), AsU16(runningExe)));
  // Copying onto itself is skipped when the installed copy is the one running; otherwise FALSE
  // lets an older installed file be overwritten.
  if (!install::IsSameFile(AsU16(installed), AsU16(runningExe))) CopyFileW(runningExe.c_str(), installed.c_str(), FALSE);

  MakeDesktopShortcut(installed.c_str());
  MakeStartMenuShortcut(AsWide(install::kShortcutName).c_str(), installed.c_str(),
                        AsWide(install::kLaunchArguments).c_str());
  MakeStartMenuShortcut(AsWide(install::kUninstallShortcutName).c_str(), installed.c_str(),
                        AsWide(install::kUninstallArguments).c_str());
  LaunchProcess(installed.c_str());
  return 1;
}

int InstallSelf() { return InstallSelfFrom(ExePath()); }

}  // namespace verev
