/*
 * Runs SwapInDownload against an in-memory file system whose moves can be made to fail by call
 * number and whose deletes can be made to fail. At every point where the swap can stop, it checks
 * the outcome, the files left, those left for reboot and the reported start path. Keys come from
 * the MD5 of file content, so a key built from the download's own content is the matching one.
 */
#include "net/update_swap.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "net/md5.h"
#include "net/update.h"

namespace verev::net {
namespace {

// The running path and the two names SwapPathsFor puts beside it in the same folder.
const u16 kRunning = u"C:\\Games\\Vintro\\EfVintro.exe";
const u16 kDownloaded = u"C:\\Games\\Vintro\\NewEfVintro.exe";
const u16 kAside = u"C:\\Games\\Vintro\\OldEfVintro.exe";

u16 HexOf(const std::string& content) {
  return Md5Hex(Md5Of(std::span(reinterpret_cast<const uint8_t*>(content.data()), content.size())));
}

// The key built from a content's MD5 with a fixed version text; the cases expect a key of the
// download's own content to pass DownloadMatchesVersionKey and any other key to fail.
u16 KeyOf(const std::string& content) { return LocalVersionKey(HexOf(content), u"3.0.0.1"); }

// Files as a map from path to content. Moves are counted in call order and the
// ones listed in failingMoves fail without changing anything, as a refused
// rename does.
class FakeFileSystem : public SwapFileSystem {
 public:
  std::map<u16, std::string> files;
  std::set<u16> atReboot;
  // Move numbers count every call, failing ones too, so 2 is the download's move into place and 3
  // the move back.
  std::set<int> failingMoves;  // 1 = the first Move call
  bool deleteFails = false;
  int moves = 0;

  bool Move(u16view from, u16view to) override {
    ++moves;
    const auto source = files.find(u16(from));
    // A listed or missing-source move returns false and leaves both paths untouched.
    if (failingMoves.count(moves) || source == files.end()) return false;
    std::string content = std::move(source->second);
    files.erase(source);
    // Assigning to the target overwrites a file already there, as the replacing rename does.
    files[u16(to)] = std::move(content);
    return true;
  }
  bool Delete(u16view path) override { return !deleteFails && files.erase(u16(path)) == 1; }
  bool Exists(u16view path) override { return files.count(u16(path)) == 1; }
  // Only records the path; the file stays in files, which is why cases that leave a file for
  // reboot still list it afterwards.
  bool DeleteAtReboot(u16view path) override {
    atReboot.insert(u16(path));
    return true;
  }
  std::optional<u16> Md5Hex(u16view path) override {
    const auto file = files.find(u16(path));
    if (file == files.end()) return std::nullopt;
    return HexOf(file->second);
  }
};

TEST(UpdateSwap, PathsLieBesideTheRunningExecutable) {
  const std::optional<SwapPaths> paths = SwapPathsFor(kRunning);
  ASSERT_TRUE(paths);
  EXPECT_EQ(paths->running, kRunning);
  EXPECT_EQ(paths->downloaded, kDownloaded);
  EXPECT_EQ(paths->aside, kAside);
  EXPECT_FALSE(SwapPathsFor(u"EfVintro.exe"));
}

// Every point at which the swap can stop, and the files it leaves.
TEST(UpdateSwap, FailurePointsLeaveALauncherInPlace) {
  using Files = std::map<u16, std::string>;
  const std::string oldExe = "running launcher";
  const std::string newExe = "downloaded launcher";
  const u16 goodKey = KeyOf(newExe);
  const u16 otherKey = KeyOf("some other build");

  // In the last case, move 1 puts the running file aside, move 2 fails, and move 3 back fails too:
  // the download is kept, nothing waits for reboot, and the launcher is found at the aside path.
  const struct {
    const char* what;
    bool downloadComplete;
    u16 key;
    std::set<int> failingMoves;
    bool deleteFails;
    SwapOutcome outcome;
    Files after;
    std::set<u16> atReboot;
    u16 startPath;
  } cases[] = {
      {"swap", true, goodKey, {}, false, SwapOutcome::kSwapped,
       {{kRunning, newExe}, {kAside, oldExe}}, {kAside}, kRunning},
      {"cancelled download", false, goodKey, {}, false, SwapOutcome::kDownloadFailed,
       {{kRunning, oldExe}, {kDownloaded, newExe}}, {kDownloaded}, kRunning},
      {"download is another build", true, otherKey, {}, false, SwapOutcome::kIntegrityRefused,
       {{kRunning, oldExe}}, {}, kRunning},
      {"no key to check against", true, u"", {}, false, SwapOutcome::kIntegrityRefused,
       {{kRunning, oldExe}}, {}, kRunning},
      {"refused download cannot be deleted now", true, otherKey, {}, true, SwapOutcome::kIntegrityRefused,
       {{kRunning, oldExe}, {kDownloaded, newExe}}, {kDownloaded}, kRunning},
      {"running file cannot move aside", true, goodKey, {1}, false, SwapOutcome::kNotMovedAside,
       {{kRunning, oldExe}}, {}, kRunning},
      {"download cannot take its place", true, goodKey, {2}, false, SwapOutcome::kRolledBack,
       {{kRunning, oldExe}}, {}, kRunning},
      {"download cannot take its place nor be deleted", true, goodKey, {2}, true, SwapOutcome::kRolledBack,
       {{kRunning, oldExe}, {kDownloaded, newExe}}, {kDownloaded}, kRunning},
      {"and the running file cannot move back", true, goodKey, {2, 3}, false, SwapOutcome::kRollbackFailed,
       {{kAside, oldExe}, {kDownloaded, newExe}}, {}, kAside},
  };
  for (const auto& c : cases) {
    FakeFileSystem fs;
    fs.files = {{kRunning, oldExe}, {kDownloaded, newExe}};
    fs.failingMoves = c.failingMoves;
    fs.deleteFails = c.deleteFails;
    const SwapResult result = SwapInDownload(fs, *SwapPathsFor(kRunning), c.downloadComplete, c.key);
    EXPECT_EQ(result.outcome, c.outcome) << c.what;
    EXPECT_EQ(result.Replaced(), c.outcome == SwapOutcome::kSwapped) << c.what;
    EXPECT_EQ(fs.files, c.after) << c.what;
    EXPECT_EQ(fs.atReboot, c.atReboot) << c.what;
    EXPECT_EQ(result.startPath, c.startPath) << c.what;
    // In each case the reported start path holds a file.
    EXPECT_TRUE(fs.Exists(result.startPath)) << c.what;
  }
}

TEST(UpdateSwap, IntegrityIsCheckedBeforeAnythingMoves) {
  FakeFileSystem fs;
  fs.files = {{kRunning, "running"}, {kDownloaded, "tampered"}};
  SwapInDownload(fs, *SwapPathsFor(kRunning), true, KeyOf("genuine"));
  // A wrong key stops the swap before the first Move call.
  EXPECT_EQ(fs.moves, 0);

  // A download that is missing or unreadable is never installed.
  FakeFileSystem missing;
  missing.files = {{kRunning, "running"}};
  // With no file, Md5Hex gives nullopt, which is refused like a wrong digest.
  EXPECT_EQ(SwapInDownload(missing, *SwapPathsFor(kRunning), true, KeyOf("genuine")).outcome,
            SwapOutcome::kIntegrityRefused);
  EXPECT_EQ(missing.moves, 0);
}

TEST(UpdateSwap, AnEarlierAsideFileIsReplaced) {
  FakeFileSystem fs;
  fs.files = {{kRunning, "running"}, {kDownloaded, "new"}, {kAside, "from the last update"}};
  EXPECT_TRUE(SwapInDownload(fs, *SwapPathsFor(kRunning), true, KeyOf("new")).Replaced());
  // The earlier aside file is overwritten by the running one, which the swap then leaves for
  // deletion at reboot.
  EXPECT_EQ(fs.files, (std::map<u16, std::string>{{kRunning, "new"}, {kAside, "running"}}));
}

}  // namespace
}  // namespace verev::net
