// Putting a downloaded executable in place of the running one, and getting the
// running one back when that cannot be finished. The file operations come from
// the caller (MoveFileExW and friends on Windows, a map in the tests), so every
// order and every failure can be checked without a disk.
#pragma once

#include <optional>

#include "base/text.h"

namespace verev::net {

class SwapFileSystem {
 public:
  virtual ~SwapFileSystem() = default;
  // Renames `from` to `to`, replacing a file already at `to`. False when nothing moved.
  virtual bool Move(u16view from, u16view to) = 0;
  virtual bool Delete(u16view path) = 0;
  virtual bool Exists(u16view path) = 0;
  // Leaves `path` to be deleted at the next reboot (it may be in use until then).
  virtual bool DeleteAtReboot(u16view path) = 0;
  // The MD5 text of the file; nullopt when it cannot be read.
  virtual std::optional<u16> Md5Hex(u16view path) = 0;
};

struct SwapPaths {
  u16 running;     // the executable of this process
  u16 downloaded;  // "NewEfVintro.exe" beside it
  u16 aside;       // "OldEfVintro.exe" beside it: where the running file waits for the reboot
};

// The three paths for the executable at `runningExe`; nullopt when the path
// names no folder.
std::optional<SwapPaths> SwapPathsFor(u16view runningExe);

enum class SwapOutcome {
  kDownloadFailed,    // the download did not complete; it is deleted at the next reboot
  kIntegrityRefused,  // the download is not the executable the key names; it is deleted
  kNotMovedAside,     // the running file could not be moved; nothing changed, the download is deleted
  kRolledBack,        // the download could not take its place; the running file is back, the download deleted
  kRollbackFailed,    // ... and the running file could not be moved back: it stays at the aside path
  kSwapped,           // the download is in place; the previous file is deleted at the next reboot
};

struct SwapResult {
  SwapOutcome outcome = SwapOutcome::kDownloadFailed;
  // Where a launcher file now is: the running path if a file is there, else the
  // aside path if one is there, else empty. Never a path without a file.
  u16 startPath;
  // Only a completed swap restarts the process and records "UpdTime"; in every
  // other case the running launcher goes on.
  bool Replaced() const { return outcome == SwapOutcome::kSwapped; }
};

// Checks the download against `configuredKey` (DownloadMatchesVersionKey), then
// moves the running file aside, moves the download into its place and leaves
// the aside file for deletion at reboot. A failed move after the running file
// went aside moves it back, so the launcher file is never lost.
SwapResult SwapInDownload(SwapFileSystem& fs, const SwapPaths& paths, bool downloadComplete,
                          u16view configuredKey);

}  // namespace verev::net
