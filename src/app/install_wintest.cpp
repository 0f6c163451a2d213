/*
 * Tests the installation without an installer against the real machine. Links written by
 * MakeShellLink are read back through install_testing::ReadLink, and shortcuts are made and
 * deleted in the all-users desktop and start menu. InstallSelfFrom is run on copies of the
 * record_args.exe helper; the started installed copy writes its command line to record_args.txt,
 * so a test can see how it was launched. ComTest brackets the link and shortcut tests with COM
 * initialization. The InstallSelf tests call InstallSelfFrom without initializing COM and open COM
 * only to read links back. Every file a test creates in the installation folder is handed to an
 * InstallationCleanup.
 */
#include "app/install_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include "app/install_testing_win.h"
#include "fw/process_win.h"
#include "fw/com_win.h"

namespace verev {
namespace {

using install_testing::Exists;
using install_testing::ReadLink;
using install_testing::TempFolder;

using install_testing::DesktopLink;
using install_testing::InstallationCleanup;
using install_testing::kName;
using install_testing::kUninstallName;
using install_testing::StartMenuLink;

// Fixture for tests that write or read shell links: SetUp initializes COM on the test thread and
// asserts that it succeeded, and TearDown balances it. ShellLinkTest and ShortcutTest are aliases
// of it.
class ComTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
  void TearDown() override { CoUninitialize(); }
};

using ShellLinkTest = ComTest;

// The target name holds a space and parentheses, so any quoting problem in the stored path would
// show. The target is a two-byte stub written only so that the file exists. The icon must come out
// as the target itself at index 0.
TEST_F(ShellLinkTest, WritesTargetArgumentsDescriptionAndIcon) {
  TempFolder folder(L"verev link");
  const std::wstring target = folder / L"target (2).exe";
  install_testing::WriteAll(target, "MZ");
  const std::wstring link = folder / L"with description.lnk";
  ASSERT_TRUE(MakeShellLink(link.c_str(), target.c_str(), L"VintroCaldrevanverev", L"/EfVintroD"));
  const auto read = ReadLink(link);
  ASSERT_TRUE(read.loaded);
  EXPECT_EQ(read.path, target);
  EXPECT_EQ(read.arguments, L"/EfVintroD");
  EXPECT_EQ(read.description, L"VintroCaldrevanverev");
  EXPECT_EQ(read.iconPath, target);
  EXPECT_EQ(read.iconIndex, 0);
}

TEST_F(ShellLinkTest, NoDescriptionWhenNoneOrEmptyIsGiven) {
  TempFolder folder(L"verev link");
  const std::wstring target = folder / L"t.exe";
  install_testing::WriteAll(target, "MZ");
  // Runs once with a null and once with an empty description, and both must leave the description
  // empty. The link is deleted after each pass, so the second pass writes a fresh file.
  for (const wchar_t* description : {static_cast<const wchar_t*>(nullptr), L""}) {
    const std::wstring link = folder / L"plain.lnk";
    ASSERT_TRUE(MakeShellLink(link.c_str(), target.c_str(), description, L"/uninst"));
    const auto read = ReadLink(link);
    ASSERT_TRUE(read.loaded);
    EXPECT_EQ(read.arguments, L"/uninst");
    EXPECT_EQ(read.description, L"");
    DeleteFileW(link.c_str());
  }
}

// A shortcut that could not be saved must not be reported as written.
TEST_F(ShellLinkTest, FailsWhenTheLinkCannotBeWritten) {
  TempFolder folder(L"verev link");
  const std::wstring target = folder / L"t.exe";
  install_testing::WriteAll(target, "MZ");
  // The link's parent folder does not exist, so saving must fail with FALSE and leave no file
  // behind. A null link path must fail in the same way.
  const std::wstring link = folder / L"missing folder\\x.lnk";
  EXPECT_FALSE(MakeShellLink(link.c_str(), target.c_str(), nullptr, L"/EfVintroD"));
  EXPECT_FALSE(Exists(link));
  EXPECT_FALSE(MakeShellLink(nullptr, target.c_str(), nullptr, L"/EfVintroD"));
}

using ShortcutTest = ComTest;

// These tests touch the real all-users desktop and start menu, so they run under an
// InstallationCleanup. A missing target, an empty target or an empty name must each be refused
// with no link created.
TEST_F(ShortcutTest, RefusedWithoutAnExistingTargetOrAName) {
  InstallationCleanup cleanup;
  TempFolder folder(L"verev link");
  const std::wstring missing = folder / L"missing.exe";
  const std::wstring target = folder / L"t.exe";
  install_testing::WriteAll(target, "MZ");
  EXPECT_FALSE(MakeDesktopShortcut(missing.c_str()));
  EXPECT_FALSE(MakeDesktopShortcut(L""));
  EXPECT_FALSE(Exists(DesktopLink()));
  EXPECT_FALSE(MakeStartMenuShortcut(kName, missing.c_str(), L"/EfVintroD"));
  EXPECT_FALSE(MakeStartMenuShortcut(L"", target.c_str(), L"/EfVintroD"));
  EXPECT_FALSE(Exists(StartMenuLink(kName)));
}

// A delete answers TRUE only when a shortcut was there: the first pair finds the links just made
// and the second finds nothing. The desktop shortcut is made without a name but deleted by kName,
// so this passes only if kName names that same link.
TEST_F(ShortcutTest, DeletingReportsWhetherThereWasAShortcut) {
  InstallationCleanup cleanup;
  TempFolder folder(L"verev link");
  const std::wstring target = folder / L"t.exe";
  install_testing::WriteAll(target, "MZ");
  ASSERT_TRUE(MakeDesktopShortcut(target.c_str()));
  ASSERT_TRUE(MakeStartMenuShortcut(kUninstallName, target.c_str(), L"/uninst"));
  EXPECT_TRUE(DeleteDesktopShortcut(kName));
  EXPECT_TRUE(DeleteStartMenuShortcut(kUninstallName));
  EXPECT_FALSE(Exists(DesktopLink()));
  EXPECT_FALSE(Exists(StartMenuLink(kUninstallName)));
  EXPECT_FALSE(DeleteDesktopShortcut(kName));
  EXPECT_FALSE(DeleteStartMenuShortcut(kUninstallName));
}

// Result of one InstallRenamedCopy: the expected path of the installed copy and what that copy
// wrote as its command line. Both stay empty when the helper could not be copied into the download
// folder.
struct InstallRun {
  std::wstring installed;
  std::string record;  // the installed copy's command line, UTF-8
};

// Installs a copy of record_args.exe named `name` from a download folder and
// waits for the installed copy to record its command line.
InstallRun InstallRenamedCopy(InstallationCleanup& cleanup, const std::wstring& name) {
  TempFolder download(L"verev download");
  const std::wstring running = download / name;
  InstallRun run;
  if (!CopyFileW(PathInExeFolder(L"record_args.exe").c_str(), running.c_str(), FALSE)) return run;
  // The installed copy keeps the download's file name. It and the record file are registered for
  // cleanup before installing, so a failing expectation still removes them.
  run.installed = InstallationFolderPath() + L"\\" + name;
  const std::wstring record = InstallationFolderPath() + L"\\record_args.txt";
  cleanup.Add(run.installed);
  cleanup.Add(record);
  EXPECT_EQ(InstallSelfFrom(running), 1);
  EXPECT_EQ(install_testing::ReadAll(run.installed), install_testing::ReadAll(running));
  // The installed copy is started asynchronously, so this polls until the record file has content,
  // with a limit of 10000. The result is not asserted here; a timeout shows up as a wrong record
  // in the caller.
  install_testing::WaitFor([&] { return !install_testing::ReadAll(record).empty(); }, 10000);
  run.record = install_testing::ReadAll(record);
  return run;
}

// The downloaded copy (renamed by the player) is copied into the installation
// folder under its own name, the shortcuts point at that copy, and the copy
// is started without arguments.
TEST(InstallSelf, CopiesMakesTheShortcutsAndStartsTheInstalledCopy) {
  InstallationCleanup cleanup;
  const InstallRun run = InstallRenamedCopy(cleanup, L"verev (2).exe");
  // The record is the command line exactly as the copy received it: the quoted path and no
  // arguments. The expectation spells the machine-wide application data folder as C:\ProgramData.
  EXPECT_EQ(run.record, "\"C:\\ProgramData\\Vintro\\GameLogin\\verev (2).exe\"") << "not started as it should be";

  struct Expected {
    std::wstring link, arguments, description;
  };
  // Three links, all aimed at the installed copy with its first icon. The desktop link has
  // /EfVintroD and kName as description, the start-menu link has the same argument and no
  // description, and the uninstall link has /uninst.
  const Expected links[] = {
      {DesktopLink(), L"/EfVintroD", kName},
      {StartMenuLink(kName), L"/EfVintroD", L""},
      {StartMenuLink(kUninstallName), L"/uninst", L""},
  };
  // COM is opened only here, for ReadLink; the test did not initialize COM before calling
  // InstallSelfFrom above.
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  for (const auto& e : links) {
    const auto read = ReadLink(e.link);
    ASSERT_TRUE(read.loaded) << "no shortcut " << std::string(e.link.begin(), e.link.end());
    EXPECT_EQ(read.path, run.installed);
    EXPECT_EQ(read.arguments, e.arguments);
    EXPECT_EQ(read.description, e.description);
    EXPECT_EQ(read.iconPath, run.installed);
    EXPECT_EQ(read.iconIndex, 0);
  }
  CoUninitialize();
}

// A name outside the ANSI code page travels as UTF-16 all the way. (Wine reads
// a link's target back through the ANSI code page, so only the arguments of
// the shortcuts are compared here.)
TEST(InstallSelf, KeepsANameOutsideTheAnsiCodePage) {
  InstallationCleanup cleanup;
  // The record is compared as UTF-8 bytes, so losing any character of the name on its way from the
  // download to the started copy would give a different record.
  const InstallRun run = InstallRenamedCopy(cleanup, L"verev 下载.exe");
  EXPECT_EQ(run.record, "\"C:\\ProgramData\\Vintro\\GameLogin\\verev \xE4\xB8\x8B\xE8\xBD\xBD.exe\"");
  ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
  EXPECT_EQ(ReadLink(DesktopLink()).arguments, L"/EfVintroD");
  EXPECT_EQ(ReadLink(StartMenuLink(kUninstallName)).arguments, L"/uninst");
  CoUninitialize();
}

// Running from the installation folder itself copies nothing over itself;
// the shortcuts are still made.
TEST(InstallSelf, TheInstalledCopyIsNotCopiedOntoItself) {
  InstallationCleanup cleanup;
  // The vendor and installation folders are created by hand because nothing has been installed
  // yet. If they already exist, CreateDirectoryW just fails, and that is harmless here.
  CreateDirectoryW(InstallationCleanup::VendorFolder().c_str(), nullptr);
  CreateDirectoryW(InstallationFolderPath().c_str(), nullptr);
  const std::wstring installed = InstallationFolderPath() + L"\\self.exe";
  const std::wstring record = InstallationFolderPath() + L"\\record_args.txt";
  cleanup.Add(installed);
  cleanup.Add(record);
  ASSERT_TRUE(CopyFileW(PathInExeFolder(L"record_args.exe").c_str(), installed.c_str(), FALSE));
  // The same file, as the shell might spell it.
  std::wstring spelled = installed;
  // The upper-cased path names the same file with a different spelling, so a plain string
  // comparison with the installation path would not recognise it as the same file.
  for (auto& c : spelled) c = static_cast<wchar_t>(towupper(c));

  EXPECT_EQ(InstallSelfFrom(spelled), 1);

  ASSERT_TRUE(install_testing::WaitFor([&] { return !install_testing::ReadAll(record).empty(); }, 10000));
  // The installed file must still hold the helper's bytes, so it was neither truncated nor
  // replaced by the attempted install.
  EXPECT_EQ(install_testing::ReadAll(installed), install_testing::ReadAll(PathInExeFolder(L"record_args.exe")));
  EXPECT_TRUE(Exists(DesktopLink()));
  EXPECT_TRUE(Exists(StartMenuLink(kUninstallName)));
}

}  // namespace
}  // namespace verev
