// UpdateProgressDialog: the small skinned, top-most window the self-update runs
// modally while the new executable downloads (template 156, title "版本更新中...",
// an image progress bar). It ends with IDOK only when the whole file has arrived
// and been written; with IDCANCEL when the download failed or the player closed
// it, at once, whatever the download is doing (see DownloadJob).
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "base/text.h"
#include "fw/handles_win.h"
#include "net/download_job_win.h"
#include "skin/image_progress_bar_win.h"
#include "skin/skinned_dialog_win.h"

namespace verev::net {

inline constexpr wchar_t kUpdateProgressTitle[] = L"版本更新中...";
// Posted by the download's threads: wParam the percentage / 1 when complete.
inline constexpr UINT WM_UPDATE_PROGRESS = WM_APP + 61;
inline constexpr UINT WM_UPDATE_DONE = WM_APP + 62;

class UpdateProgressDialog : public skin::SkinnedDialog {
 public:
  // `address` must pass the trusted-host test of `trustedDomains`; the file is
  // written to `destination`.
  UpdateProgressDialog(std::wstring address, std::wstring destination, const std::array<u16, 3>& trustedDomains);
  ~UpdateProgressDialog() override;

  // The download of the last run, for tests: cancelled or not, complete or not.
  const std::shared_ptr<DownloadJob>& job() const { return job_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing
  void OnCancel() override;
  void DoDataExchange() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  // Everything about how the window looks, in one place.
  void SkinWindow();

  DownloadRequest request_;
  skin::ImageProgressBar progressBar_;
  std::shared_ptr<DownloadJob> job_;
};

}  // namespace verev::net
