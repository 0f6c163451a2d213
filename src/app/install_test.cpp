/*
 * Checks the pure path helpers against both current and older Windows folder layouts, including
 * non-ASCII names.
 */
#include "app/install.h"

#include <gtest/gtest.h>

namespace verev::install {
namespace {

TEST(InstallPaths, FoldersUnderTheMachineWideApplicationData) {
  EXPECT_EQ(VendorFolder(u"C:\\ProgramData"), u"C:\\ProgramData\\Vintro");
  EXPECT_EQ(InstallationFolder(u"C:\\ProgramData"), u"C:\\ProgramData\\Vintro\\GameLogin");
}

TEST(InstallPaths, TheInstalledCopyKeepsTheRunningFileName) {
  const u16 folder = u"C:\\ProgramData\\Vintro\\GameLogin";
  EXPECT_EQ(InstalledExePath(folder, u"C:\\Users\\me\\Downloads\\verev.exe"), folder + u"\\verev.exe");
  // A renamed download with spaces and parentheses keeps its name, and a path with no backslash is
  // used whole.
  EXPECT_EQ(InstalledExePath(folder, u"D:\\下载\\verev (1).exe"), folder + u"\\verev (1).exe");
  EXPECT_EQ(InstalledExePath(folder, u"bare.exe"), folder + u"\\bare.exe");
}

TEST(InstallPaths, SameFileIgnoresCase) {
  // Drive, folders and extension all differ in case yet match; a different folder does not.
  EXPECT_TRUE(IsSameFile(u"C:\\PROGRAMDATA\\Vintro\\GameLogin\\V.exe", u"c:\\programdata\\vintro\\gamelogin\\v.EXE"));
  EXPECT_FALSE(IsSameFile(u"C:\\ProgramData\\Vintro\\GameLogin\\v.exe", u"C:\\Downloads\\v.exe"));
}

TEST(InstallPaths, ShortcutsAndTheStartMenuFolder) {
  EXPECT_EQ(ShortcutPath(u"C:\\users\\Public\\Desktop", kShortcutName),
            u"C:\\users\\Public\\Desktop\\VintroCaldrevanverev.lnk");
  // The start-menu folder name is appended to the all-users programs folder, and that folder then
  // holds the uninstall shortcut.
  const u16 menu = StartMenuFolder(u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(menu, u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\Vintro登录器");
  EXPECT_EQ(ShortcutPath(menu, kUninstallShortcutName), menu + u"\\卸载 VintroCaldrevanverev.lnk");
}

TEST(PerUserDesktopShortcut, TheProfileOfTheDocumentsFolderWithTheDesktopName) {
  EXPECT_EQ(PerUserDesktopShortcut(u"C:\\Users\\me\\Documents", u"C:\\Users\\Public\\Desktop", kShortcutName),
            u"C:\\Users\\me\\Desktop\\VintroCaldrevanverev.lnk");
  // The older layout shows the all-users desktop's localized last component reused as it is under
  // the user's profile.
  EXPECT_EQ(PerUserDesktopShortcut(u"C:\\Documents and Settings\\me\\My Documents",
                                   u"C:\\Documents and Settings\\All Users\\桌面", kShortcutName),
            u"C:\\Documents and Settings\\me\\桌面\\VintroCaldrevanverev.lnk");
  // Without a backslash in either input there is no profile or desktop component to cut, so no
  // path is made.
  EXPECT_EQ(PerUserDesktopShortcut(u"Documents", u"C:\\Users\\Public\\Desktop", kShortcutName), std::nullopt);
  EXPECT_EQ(PerUserDesktopShortcut(u"C:\\Users\\me\\Documents", u"Desktop", kShortcutName), std::nullopt);
}

}  // namespace
}  // namespace verev::install
