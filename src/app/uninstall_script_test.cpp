/*
 * Fixes the script text byte for byte in both shapes, with the folder kept and with it removed. It
 * also checks CR LF line ends, doubled percent signs, the buffer limit, and the helpers FolderOf
 * and RemovesFolder.
 */
#include "app/uninstall_script.h"

#include <gtest/gtest.h>

namespace verev::uninstall {
namespace {

// With removeFolder false, no del or rd line for the folder appears. The script deletes itself
// from its own folder.
TEST(SelfDeleteScript, KeepsTheFolderWhenOtherFilesAreThere) {
  const std::string script =
      SelfDeleteScript("C:\\ProgramData\\Vintro\\GameLogin\\verev.exe", "C:\\Temp\\Del1A2.tmp.bat", false);
  EXPECT_EQ(script,
            "cd\\\r\n"
            ":delexe\r\n"
            "ping -n 1 127.0.0.1\r\n"
            "del \"C:\\ProgramData\\Vintro\\GameLogin\\verev.exe\"\r\n"
            "if exist \"C:\\ProgramData\\Vintro\\GameLogin\\verev.exe\" goto :delexe\r\n"
            "del \"C:\\Temp\\Del1A2.tmp.bat\"\r\n");
}

TEST(SelfDeleteScript, RemovesTheFolderWhenTheExecutableIsAlone) {
  const std::string script = SelfDeleteScript("D:\\Games\\My Tool\\x.exe", "C:\\Temp\\DelF.tmp.bat", true);
  EXPECT_EQ(script,
            "cd\\\r\n"
            ":delexe\r\n"
            "ping -n 1 127.0.0.1\r\n"
            "del \"D:\\Games\\My Tool\\x.exe\"\r\n"
            "if exist \"D:\\Games\\My Tool\\x.exe\" goto :delexe\r\n"
            "del \"D:\\Games\\My Tool\" /Q /F /A\r\n"
            "rd \"D:\\Games\\My Tool\"\r\n"
            "del \"C:\\Temp\\DelF.tmp.bat\"\r\n");
}

TEST(SelfDeleteScript, EveryLineEndsWithCarriageReturnAndLineFeed) {
  for (bool removeFolder : {false, true}) {
    const std::string script = SelfDeleteScript("C:\\a\\b.exe", "C:\\t\\s.bat", removeFolder);
    ASSERT_FALSE(script.empty());
    ASSERT_EQ(script.substr(script.size() - 2), "\r\n");
    // Every LF must follow a CR. at is never 0, because the script starts with "cd\", so at - 1
    // stays in range.
    for (size_t at = script.find('\n'); at != std::string::npos; at = script.find('\n', at + 1))
      EXPECT_EQ(script[at - 1], '\r') << "at byte " << at << ", removeFolder " << removeFolder;
  }
}

// cmd would expand "%ProgramFiles%" (or swallow a lone '%') and delete some
// other path: a percent sign in a path is written doubled.
TEST(SelfDeleteScript, DoublesPercentSignsInPaths) {
  // Every '%' is doubled in both paths, including in the folder cut from the executable path. The
  // ping line shows that {n} was still filled.
  const std::string script = SelfDeleteScript("C:\\100%\\%TEMP%\\x.exe", "C:\\t%1\\s.bat", true);
  EXPECT_NE(script.find("del \"C:\\100%%\\%%TEMP%%\\x.exe\"\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("rd \"C:\\100%%\\%%TEMP%%\"\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("del \"C:\\t%%1\\s.bat\"\r\n"), std::string::npos) << script;
  EXPECT_NE(script.find("ping -n 1 127.0.0.1"), std::string::npos) << script;
}

TEST(SelfDeleteScript, NothingWhenItWouldNotFitItsBuffer) {
  // The executable path appears twice and its 600-byte folder twice, about 2400 bytes in all. That
  // exceeds the 2047 bytes the buffer leaves, so the result is empty.
  const std::string longPath = "C:\\" + std::string(600, 'a') + "\\x.exe";
  EXPECT_EQ(SelfDeleteScript(longPath, "C:\\t\\s.bat", true), "");
  // 260-byte paths, the longest the system hands out, always fit.
  const std::string maxPath = "C:\\" + std::string(250, 'b') + "\\x.exe";
  // Two 259-byte executable lines, two 253-byte folder lines and one 255-byte script path, plus
  // the fixed text, come to about 1400 bytes.
  EXPECT_NE(SelfDeleteScript(maxPath, "C:\\t\\" + std::string(250, 'c'), true), "");
}

TEST(FolderOf, CutsAtTheLastBackslash) {
  EXPECT_EQ(FolderOf("C:\\a\\b\\x.exe"), "C:\\a\\b");
  // A drive root leaves just "C:". A bare name has no folder part, so the whole name comes back.
  EXPECT_EQ(FolderOf("C:\\x.exe"), "C:");
  EXPECT_EQ(FolderOf("x.exe"), "x.exe");
}

TEST(RemovesFolder, OnlyWhenTheExecutableIsTheOnlyFile) {
  // An empty tree allows removal just as a single file does.
  EXPECT_TRUE(RemovesFolder(0));
  EXPECT_TRUE(RemovesFolder(1));
  EXPECT_FALSE(RemovesFolder(2));
  EXPECT_FALSE(RemovesFolder(40));
}

}  // namespace
}  // namespace verev::uninstall
