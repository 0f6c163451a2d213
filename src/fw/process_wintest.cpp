/*
 * Tests LaunchProcess by copying the helper record_args.exe into a fresh temp folder with a blank
 * in its name, launching it, and polling for the record_args.txt beside it, whose content must be
 * the quoted path. A second test checks that argument 0 of CommandLineArgs names this test
 * program.
 */
#include "fw/process_win.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace verev {
namespace {

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Polls every 50 ms and accepts only a file that exists and is non-empty, so a created but
// unwritten file does not count; 10000 ms allows 200 tries.
bool WaitForFile(const std::wstring& path, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES && !ReadAll(path).empty()) return true;
    Sleep(50);
  }
  return false;
}

TEST(LaunchProcess, StartsThePathQuotedAndWithoutArguments) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The tick count makes the folder name differ between runs, so CreateDirectoryW does not fail on
  // a leftover folder.
  const std::wstring folder = std::wstring(temp) + L"verev launch " + std::to_wstring(GetTickCount());
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  const std::wstring exe = folder + L"\\record_args.exe";
  ASSERT_TRUE(CopyFileW(PathInExeFolder(L"record_args.exe").c_str(), exe.c_str(), FALSE));

  LaunchProcess(exe.c_str());

  const std::wstring record = folder + L"\\record_args.txt";
  ASSERT_TRUE(WaitForFile(record, 10000)) << "the program did not start";
  // A blank in the folder name must not split the path into two arguments.
  const std::string expected = "\"" + std::string(exe.begin(), exe.end()) + "\"";
  EXPECT_EQ(ReadAll(record), expected);
}

TEST(CommandLineArgs, SplitsThisProcessesCommandLine) {
  const auto args = CommandLineArgs();
  ASSERT_FALSE(args.empty());
  EXPECT_NE(AsWide(args[0]).find(L"wintest_fw"), std::wstring::npos);
}

}  // namespace
}  // namespace verev
