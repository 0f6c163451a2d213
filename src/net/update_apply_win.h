// The self-update on Windows: download the configured executable with the
// progress dialog, check it against its key, swap it in for the running one
// (update_swap.h), and after a swap start it and record the day.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "base/text.h"
#include "net/update_swap.h"
#include "net/update_win.h"

namespace verev::net {

// The swap's file operations on the real disk.
class DiskSwapFileSystem : public SwapFileSystem {
 public:
  bool Move(u16view from, u16view to) override;
  bool Delete(u16view path) override;
  bool Exists(u16view path) override;
  bool DeleteAtReboot(u16view path) override;
  std::optional<u16> Md5Hex(u16view path) override;
};

struct UpdateApplySetup {
  UpdateTarget target;                 // from the check: address and key
  std::array<u16, 3> trustedDomains;   // the download's address must pass them
  std::wstring exePath;                // the running executable
};

// Runs the progress dialog, then SwapInDownload. The result says whether the
// launcher file was replaced and where a launcher file is.
SwapResult ApplyUpdate(const UpdateApplySetup& setup);

// ApplyUpdate, and after a swap: start the new executable and record "UpdTime".
// True when this process is to end (the new one runs in its place).
bool ApplyUpdateAndRestart(const UpdateApplySetup& setup, const UpdateStateKey& stateKey = {});

// The hall's "更新": starts this executable with "/update". False when it
// could not be started.
bool StartUpdateProcess();

}  // namespace verev::net
