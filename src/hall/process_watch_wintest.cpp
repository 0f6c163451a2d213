// Real processes: the watch must notice one that ended, leave a living one
// alone, and end the rest when the hall closes.
#include "hall/process_watch_win.h"

#include <gtest/gtest.h>

#include <string>

namespace verev::hall {
namespace {

// Filled in by StartSelf; id stays 0 and process stays empty when creation fails.
struct Started {
  ProcessId id = 0;
  fw::UniqueHandle process;
};

// Runs this test program again with the given GoogleTest arguments.
Started StartSelf(const std::wstring& args) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // The path is quoted so that spaces in it keep it a single argument.
  std::wstring cmd = L"\"" + std::wstring(exe) + L"\" " + args;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return {};
  ::CloseHandle(pi.hThread);
  return {pi.dwProcessId, fw::UniqueHandle(pi.hProcess)};
}

// Gives a second handle with wait and terminate rights, so a test can still watch the child after
// the watch has dropped its own handle.
fw::UniqueHandle Duplicate(HANDLE h) {
  HANDLE out = nullptr;
  ::DuplicateHandle(::GetCurrentProcess(), h, ::GetCurrentProcess(), &out, SYNCHRONIZE | PROCESS_TERMINATE, FALSE, 0);
  return fw::UniqueHandle(out);
}

// Polls every 50 ms until something ends or about ms milliseconds have passed; for example, 10000
// allows up to 200 tries.
std::vector<ProcessId> CollectWithin(ProcessWatch& watch, DWORD ms) {
  for (DWORD waited = 0; waited < ms; waited += 50) {
    auto ended = watch.CollectEnded();
    if (!ended.empty()) return ended;
    ::Sleep(50);
  }
  return {};
}

// Not run by itself; the tests start it as a child that stays alive.
TEST(ProcessWatchChild, DISABLED_StaysAlive) { ::Sleep(30000); }

TEST(ProcessWatch, ReportsAnEndedProcessOnceAndKeepsTheLivingOne) {
  ProcessWatch watch;
  // A filter that excludes every test makes this child exit at once; the other child runs only the
  // disabled test, which sleeps 30 seconds.
  Started quick = StartSelf(L"--gtest_filter=-*");
  Started slow = StartSelf(L"--gtest_also_run_disabled_tests --gtest_filter=ProcessWatchChild.*");
  ASSERT_TRUE(quick.process && slow.process);
  fw::UniqueHandle slowCopy = Duplicate(slow.process.get());
  watch.Add(quick.id, std::move(quick.process));
  watch.Add(slow.id, std::move(slow.process));

  // Only the quick child is reported, and a second collect is empty because reported ids are
  // erased.
  EXPECT_EQ(CollectWithin(watch, 10000), std::vector<ProcessId>{quick.id});
  EXPECT_TRUE(watch.CollectEnded().empty());
  EXPECT_FALSE(watch.Has(quick.id));
  EXPECT_TRUE(watch.Has(slow.id));

  // slow was added as started, so it is terminated here; slowCopy confirms that it ends within 5
  // seconds.
  watch.TerminateStarted();
  EXPECT_TRUE(watch.Empty());
  EXPECT_EQ(::WaitForSingleObject(slowCopy.get(), 5000), WAIT_OBJECT_0);
}

TEST(ProcessWatch, ForgottenProcessesAreNeitherReportedNorEnded) {
  ProcessWatch watch;
  Started slow = StartSelf(L"--gtest_also_run_disabled_tests --gtest_filter=ProcessWatchChild.*");
  ASSERT_TRUE(slow.process);
  fw::UniqueHandle slowCopy = Duplicate(slow.process.get());
  watch.Add(slow.id, std::move(slow.process));
  // After Forget the watch is empty, so TerminateStarted ends nothing and the child is still alive
  // 300 ms later; the test then ends it itself.
  watch.Forget(slow.id);
  watch.TerminateStarted();
  EXPECT_EQ(::WaitForSingleObject(slowCopy.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(::TerminateProcess(slowCopy.get(), 0));
  ::WaitForSingleObject(slowCopy.get(), 5000);
}

// A record's sender names its window: whatever process owns that window, the
// hall did not start it, and closing the hall must not end it.
TEST(ProcessWatch, AProcessItDidNotStartIsWatchedButNeverEnded) {
  ProcessWatch watch;
  Started other = StartSelf(L"--gtest_also_run_disabled_tests --gtest_filter=ProcessWatchChild.*");
  ASSERT_TRUE(other.process);
  // Open stores the entry as not started, so TerminateStarted only drops it.
  ASSERT_TRUE(watch.Open(other.id));
  watch.TerminateStarted();
  EXPECT_TRUE(watch.Empty());
  EXPECT_EQ(::WaitForSingleObject(other.process.get(), 300), static_cast<DWORD>(WAIT_TIMEOUT));
  ASSERT_TRUE(::TerminateProcess(other.process.get(), 0));
  ::WaitForSingleObject(other.process.get(), 5000);
}

TEST(ProcessWatch, OpensAProcessItDidNotStart) {
  ProcessWatch watch;
  EXPECT_FALSE(watch.Open(kUnknownProcess));
  // Opening the test's own process succeeds, and that process is never reported as ended while the
  // test runs.
  EXPECT_TRUE(watch.Open(::GetCurrentProcessId()));
  EXPECT_TRUE(watch.Has(::GetCurrentProcessId()));
  EXPECT_TRUE(watch.CollectEnded().empty());
  watch.Forget(::GetCurrentProcessId());
  EXPECT_TRUE(watch.Empty());
}

TEST(ProcessWatch, ProcessOfWindow) {
  HWND w = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(w);
  EXPECT_EQ(ProcessOfWindow(w), ::GetCurrentProcessId());
  ::DestroyWindow(w);
  // After DestroyWindow the stale handle fails IsWindow and gives kUnknownProcess.
  EXPECT_EQ(ProcessOfWindow(w), kUnknownProcess);
  EXPECT_EQ(ProcessOfWindow(nullptr), kUnknownProcess);
}

}  // namespace
}  // namespace verev::hall
