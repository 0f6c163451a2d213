// The swap on a real disk: each move made to fail the way Windows refuses one
// (a target held open, a read-only target), and a runnable launcher left at its
// path every time.
#include "net/update_apply_win.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "windriver.h"

namespace verev::net {
namespace {

// Opened for reading with no delete sharing: it can be neither renamed nor replaced.
fw::UniqueHandle HoldOpen(const std::wstring& path) {
  return fw::UniqueHandle(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

class NetSwapOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"verev_swap_" + std::to_wstring(::GetCurrentProcessId()) + L"\\";
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    paths_ = *SwapPathsFor(AsU16(folder_ + L"verev.exe"));
    // The running launcher is a real program, so "runnable" can be shown by running it.
    launcher_ = driver::ReadFileBytes(driver::BesideThisExe(L"record_args.exe")).value_or("");
    ASSERT_FALSE(launcher_.empty());
    ASSERT_TRUE(driver::WriteFileBytes(Running(), launcher_));
    ASSERT_TRUE(driver::WriteFileBytes(Downloaded(), "MZ the new build"));
    std::wstring digest;
    ASSERT_TRUE(FileMd5Hex(Downloaded(), digest));
    key_ = AsU16(digest.substr(0, 28) + L"3001");
  }
  void TearDown() override {
    for (const std::wstring& f : {Running(), Downloaded(), Aside(), folder_ + L"record_args.txt"}) {
      ::SetFileAttributesW(f.c_str(), FILE_ATTRIBUTE_NORMAL);
      ::DeleteFileW(f.c_str());
    }
    ::RemoveDirectoryW(folder_.c_str());
  }
  std::wstring Running() const { return AsWide(paths_.running); }
  std::wstring Downloaded() const { return AsWide(paths_.downloaded); }
  std::wstring Aside() const { return AsWide(paths_.aside); }

  // The launcher at its path is the original program, and it starts.
  void ExpectRunnableLauncherAtItsPath(const SwapResult& result) {
    EXPECT_EQ(AsWide(result.startPath), Running());
    EXPECT_TRUE(driver::ReadFileBytes(Running()) == launcher_) << "the launcher at its path is not the original";
    auto started = driver::Process::Start(Running(), L"/check");
    ASSERT_TRUE(started);
    ASSERT_TRUE(started->WaitForExit(10000));
    EXPECT_EQ(started->ExitCode(), 2u) << "record_args exits with its argument count";
  }

  std::wstring folder_;
  SwapPaths paths_;
  std::string launcher_;
  u16 key_;
  DiskSwapFileSystem disk_;
};

TEST_F(NetSwapOnDisk, ASwapPutsTheDownloadInPlaceAndLeavesTheOldFileAside) {
  const SwapResult result = SwapInDownload(disk_, paths_, true, key_);
  EXPECT_EQ(result.outcome, SwapOutcome::kSwapped);
  EXPECT_EQ(driver::ReadFileBytes(Running()), "MZ the new build");
  EXPECT_TRUE(driver::ReadFileBytes(Aside()) == launcher_) << "the aside file is not the previous launcher";
  EXPECT_FALSE(driver::ReadFileBytes(Downloaded()));
}

// (Windows also refuses to replace a read-only OldEfVintro.exe; Wine replaces it,
// so that case is left to the native table of update_swap_test.cpp.)
TEST_F(NetSwapOnDisk, FirstMoveRefusedByAHeldTargetOrLauncherChangesNothing) {
  for (bool holdAside : {true, false}) {
    SCOPED_TRACE(holdAside ? "OldEfVintro.exe held open" : "the launcher held open");
    ASSERT_TRUE(driver::WriteFileBytes(Aside(), "a previous old file"));
    ASSERT_TRUE(driver::WriteFileBytes(Downloaded(), "MZ the new build"));
    fw::UniqueHandle held = HoldOpen(holdAside ? Aside() : Running());
    ASSERT_TRUE(held);
    const SwapResult result = SwapInDownload(disk_, paths_, true, key_);
    held.reset();
    EXPECT_EQ(result.outcome, SwapOutcome::kNotMovedAside);
    EXPECT_FALSE(driver::ReadFileBytes(Downloaded())) << "the unused download was kept";
    ExpectRunnableLauncherAtItsPath(result);
    ::DeleteFileW(Aside().c_str());
  }
}

TEST_F(NetSwapOnDisk, SecondMoveRefusedByAHeldDownloadMovesTheLauncherBack) {
  fw::UniqueHandle held = HoldOpen(Downloaded());
  ASSERT_TRUE(held);
  const SwapResult result = SwapInDownload(disk_, paths_, true, key_);
  held.reset();
  EXPECT_EQ(result.outcome, SwapOutcome::kRolledBack);
  ExpectRunnableLauncherAtItsPath(result);
  EXPECT_FALSE(driver::ReadFileBytes(Aside())) << "the launcher was left aside";
}

TEST_F(NetSwapOnDisk, ADownloadThatIsNotTheKeyedFileIsDeletedAndNothingMoves) {
  ASSERT_TRUE(driver::WriteFileBytes(Downloaded(), "MZ the new build, cut"));
  const SwapResult result = SwapInDownload(disk_, paths_, true, key_);
  EXPECT_EQ(result.outcome, SwapOutcome::kIntegrityRefused);
  EXPECT_FALSE(driver::ReadFileBytes(Downloaded()));
  ExpectRunnableLauncherAtItsPath(result);
}

}  // namespace
}  // namespace verev::net
