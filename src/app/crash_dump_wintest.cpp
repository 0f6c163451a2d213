// Runs tests/programs/crash_on_purpose.exe in a folder of its own and looks at
// what it leaves behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "fw/process_win.h"

namespace verev {
namespace {

// Result of one run: ended is false when the 20-second wait ran out and the child was terminated
// with code 1.
struct Outcome {
  bool ended = false;
  DWORD exitCode = 0xdeadbeef;
  std::vector<std::wstring> dumps;  // *.dmp files in the folder afterwards
};

// Names the folder from the tick count and process id; a failing CreateDirectoryW is not checked,
// so an existing folder of that name is used as it is.
std::wstring MakeScratchFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"verev-crash-" + std::to_wstring(GetTickCount()) + L"-" +
                        std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Reads at most n bytes from the start of a file; resizing to gcount makes a short, empty or
// unopenable file yield fewer bytes, down to an empty string.
std::string ReadStart(const std::wstring& path, size_t n) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The program is copied into the folder and started there because its dump is written beside the
// executable, so each run's dump lands in its own folder as crash_on_purpose.dmp.
Outcome RunCrash(const std::wstring& folder, const wchar_t* mode) {
  const std::wstring exe = folder + L"\\crash_on_purpose.exe";
  EXPECT_TRUE(CopyFileW(PathInExeFolder(L"crash_on_purpose.exe").c_str(), exe.c_str(), FALSE));
  std::wstring line = L"\"" + exe + L"\" " + mode;
  STARTUPINFOW si{sizeof(si)};
  PROCESS_INFORMATION pi{};
  Outcome out;
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
    ADD_FAILURE() << "could not start the crashing program";
    return out;
  }
  out.ended = WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0;
  if (!out.ended) TerminateProcess(pi.hProcess, 1);
  GetExitCodeProcess(pi.hProcess, &out.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // Only the folder's *.dmp files are collected, in the order FindFirstFileW and FindNextFileW
  // return them.
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*.dmp").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do out.dumps.push_back(folder + L"\\" + found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
  }
  return out;
}

TEST(CrashDump, AnUnhandledFaultLeavesExactlyOneDumpBesideTheProgram) {
  for (const wchar_t* mode : {L"av", L"thread"}) {
    const std::wstring folder = MakeScratchFolder();
    const Outcome out = RunCrash(folder, mode);
    EXPECT_TRUE(out.ended) << "mode " << mode;
    // CrashDumpFilter returns EXCEPTION_CONTINUE_SEARCH after writing, so the system's crash
    // handling ends the child with the fault's own code.
    EXPECT_EQ(out.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION)) << "mode " << mode;
    ASSERT_EQ(out.dumps.size(), 1u) << "mode " << mode;
    EXPECT_EQ(out.dumps[0], folder + L"\\crash_on_purpose.dmp");
    // A minidump begins with the four-byte signature MDMP.
    EXPECT_EQ(ReadStart(out.dumps[0], 4), "MDMP") << "mode " << mode;
  }
}

TEST(CrashDump, ADumpCanBeTakenWithoutAnExceptionInFlight) {
  const std::wstring folder = MakeScratchFolder();
  const Outcome out = RunCrash(folder, L"snapshot");
  ASSERT_TRUE(out.ended);
  EXPECT_EQ(out.exitCode, 7u) << "the program must go on after the writer's own breakpoint";
  ASSERT_EQ(out.dumps.size(), 1u);
  EXPECT_EQ(ReadStart(out.dumps[0], 4), "MDMP");
}

TEST(CrashDump, AFaultInsideTheWriterEndsTheProcessInsteadOfLooping) {
  const std::wstring folder = MakeScratchFolder();
  const Outcome out = RunCrash(folder, L"nested");
  EXPECT_TRUE(out.ended) << "a resumed fault would spin until the time-out";
  EXPECT_EQ(out.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  ASSERT_EQ(out.dumps.size(), 1u) << "the filter ran once and made one file";
  // FaultInsideWriter terminates the process while the file is still empty, so only the file
  // CreateFileW made remains.
  EXPECT_EQ(ReadStart(out.dumps[0], 4), "") << "nothing valid was written";
}

}  // namespace
}  // namespace verev
