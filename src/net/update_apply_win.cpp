/*
 * Carries out the self-update on the real disk. DiskSwapFileSystem supplies the swap's file
 * operations through Win32 calls. ApplyUpdate runs the modal download dialog and hands its outcome
 * to SwapInDownload, and ApplyUpdateAndRestart starts the replaced executable before recording the
 * update time.
 */
#include "net/update_apply_win.h"

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "fw/process_win.h"
#include "net/update_progress_dialog_win.h"

namespace verev::net {

bool DiskSwapFileSystem::Move(u16view from, u16view to) {
  return ::MoveFileExW(AsWide(from).c_str(), AsWide(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

bool DiskSwapFileSystem::Delete(u16view path) { return ::DeleteFileW(AsWide(path).c_str()) != FALSE; }

bool DiskSwapFileSystem::Exists(u16view path) {
  const DWORD attributes = ::GetFileAttributesW(AsWide(path).c_str());
  // A directory at the path counts as absent.
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DiskSwapFileSystem::DeleteAtReboot(u16view path) {
  // A null target with MOVEFILE_DELAY_UNTIL_REBOOT asks Windows to delete the file at the next
  // restart.
  return ::MoveFileExW(AsWide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

std::optional<u16> DiskSwapFileSystem::Md5Hex(u16view path) {
  std::wstring hex;
  if (!FileMd5Hex(AsWide(path), hex)) return std::nullopt;
  return AsU16(hex);
}

SwapResult ApplyUpdate(const UpdateApplySetup& setup) {
  const std::optional<SwapPaths> paths = SwapPathsFor(AsU16(setup.exePath));
  // Without swap paths nothing is downloaded, and the running executable stays the start path.
  if (!paths) return SwapResult{SwapOutcome::kDownloadFailed, AsU16(setup.exePath)};
  UpdateProgressDialog dialog(setup.target.address, AsWide(paths->downloaded), setup.trustedDomains);
  // Any dialog result other than IDOK passes complete as false to SwapInDownload.
  const bool complete = dialog.DoModal() == IDOK;
  DiskSwapFileSystem disk;
  return SwapInDownload(disk, *paths, complete, AsU16(setup.target.versionKey));
}

bool ApplyUpdateAndRestart(const UpdateApplySetup& setup, const UpdateStateKey& stateKey) {
  const SwapResult result = ApplyUpdate(setup);
  if (!result.Replaced()) return false;
  LaunchProcess(AsWide(result.startPath).c_str());
  WriteUpdateTime(stateKey);
  return true;
}

bool StartUpdateProcess() {
  // The handle closes when this returns; only whether the process started is reported.
  const fw::UniqueHandle process(StartCommandLine(L"\"" + ExePath() + L"\" /update"));
  return static_cast<bool>(process);
}

}  // namespace verev::net
