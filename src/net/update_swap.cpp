#include "net/update_swap.h"

#include "net/update.h"

namespace verev::net {
namespace {

// A file still in use cannot be deleted now; the reboot takes it then.
void Remove(SwapFileSystem& fs, u16view path) {
  if (!fs.Delete(path)) fs.DeleteAtReboot(path);
}

SwapResult Result(SwapFileSystem& fs, const SwapPaths& paths, SwapOutcome outcome) {
  SwapResult result;
  result.outcome = outcome;
  if (fs.Exists(paths.running)) {
    result.startPath = paths.running;
  } else if (fs.Exists(paths.aside)) {
    result.startPath = paths.aside;
  }
  return result;
}

}  // namespace

std::optional<SwapPaths> SwapPathsFor(u16view runningExe) {
  const size_t slash = runningExe.find_last_of(u"\\/");
  if (slash == u16view::npos) return std::nullopt;
  const u16 folder(runningExe.substr(0, slash + 1));
  return SwapPaths{u16(runningExe), folder + kNewExeFile, folder + kOldExeFile};
}

SwapResult SwapInDownload(SwapFileSystem& fs, const SwapPaths& paths, bool downloadComplete,
                          u16view configuredKey) {
  if (!downloadComplete) {
    // A cancelled download's worker may still hold the file open.
    fs.DeleteAtReboot(paths.downloaded);
    return Result(fs, paths, SwapOutcome::kDownloadFailed);
  }
  const std::optional<u16> digest = fs.Md5Hex(paths.downloaded);
  if (!digest || !DownloadMatchesVersionKey(*digest, configuredKey)) {
    Remove(fs, paths.downloaded);
    return Result(fs, paths, SwapOutcome::kIntegrityRefused);
  }
  if (!fs.Move(paths.running, paths.aside)) {
    Remove(fs, paths.downloaded);
    return Result(fs, paths, SwapOutcome::kNotMovedAside);
  }
  if (!fs.Move(paths.downloaded, paths.running)) {
    // The aside file must not be left for deletion: it is the only launcher.
    if (!fs.Move(paths.aside, paths.running)) return Result(fs, paths, SwapOutcome::kRollbackFailed);
    Remove(fs, paths.downloaded);
    return Result(fs, paths, SwapOutcome::kRolledBack);
  }
  fs.DeleteAtReboot(paths.aside);
  return Result(fs, paths, SwapOutcome::kSwapped);
}

}  // namespace verev::net
