// Where an installation puts its files and shortcuts, as plain paths. The
// folders themselves (machine-wide application data, all-users desktop and
// programs, the user's documents) come from the shell; everything else is
// fixed here.
#pragma once

#include <optional>

#include "base/text.h"

namespace verev::install {

inline constexpr char16_t kShortcutName[] = u"VintroCaldrevanverev";
inline constexpr char16_t kUninstallShortcutName[] = u"卸载 VintroCaldrevanverev";
inline constexpr char16_t kStartMenuFolderName[] = u"Vintro登录器";
inline constexpr char16_t kLaunchArguments[] = u"/EfVintroD";
inline constexpr char16_t kUninstallArguments[] = u"/uninst";
// Under HKEY_LOCAL_MACHINE; removed with everything below it at uninstallation.
inline constexpr char16_t kRegistryKey[] = u"Software\\Vintro\\GameLogin\\EfVintro";

// "<machine-wide application data>\Vintro" and, inside it, the installation
// folder "...\Vintro\GameLogin": created in this order.
u16 VendorFolder(u16view commonAppData);
u16 InstallationFolder(u16view commonAppData);

// The last component of a path (after its last backslash; the whole path
// when it has none).
u16 FileNameOf(u16view path);

// The installed copy keeps the running executable's file name, whatever the
// player renamed it to.
u16 InstalledExePath(u16view installationFolder, u16view runningExePath);

// The running copy is the installed one (compared without regard to case):
// nothing to copy.
bool IsSameFile(u16view a, u16view b);

// "<folder>\<name>.lnk".
u16 ShortcutPath(u16view folder, u16view name);

// "<all-users programs>\Vintro登录器".
u16 StartMenuFolder(u16view commonPrograms);

// A per-user desktop copy of the shortcut, which the all-users one replaces:
// the documents folder cut at its last backslash (the user's profile), the
// last component of the all-users desktop with its backslash, then
// "\<name>.lnk". None when either path has no backslash.
std::optional<u16> PerUserDesktopShortcut(u16view documentsFolder, u16view commonDesktop, u16view name);

}  // namespace verev::install
