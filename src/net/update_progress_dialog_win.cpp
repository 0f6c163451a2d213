#include "net/update_progress_dialog_win.h"

#include <commctrl.h>

#include <utility>

#include "fw/message_loop_win.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::net {

UpdateProgressDialog::UpdateProgressDialog(std::wstring address, std::wstring destination,
                                           const std::array<u16, 3>& trustedDomains)
    : SkinnedDialog(IDD_UPDATE_PROGRESS) {
  request_.url = std::move(address);
  request_.path = std::move(destination);
  request_.chunkBytes = 512;
  request_.scheme = SchemeStep::kSkip;
  request_.requireTrusted = true;
  request_.trustedDomains = trustedDomains;
}

UpdateProgressDialog::~UpdateProgressDialog() {
  // A download still running goes on without a window to report to.
  if (job_) job_->Cancel();
}

void UpdateProgressDialog::DoDataExchange() { SubclassControl(IDC_PROGRESS, progressBar_); }

void UpdateProgressDialog::SkinWindow() {
  SetTitleText(kUpdateProgressTitle);
  const HINSTANCE instance = fw::Instance();
  ApplySkin(skin::TitledFrameStyle(), {.background = skin::LoadSkinBitmap(instance, IDP_FRAME_LIGHT),
                                       .close = skin::LoadSkinBitmap(instance, IDP_BTN_CLOSE)});
  progressBar_.SetImages(skin::LoadSkinBitmap(instance, IDP_PROGRESS_TRACK),
                         skin::LoadSkinBitmap(instance, IDP_PROGRESS_FILL));
}

BOOL UpdateProgressDialog::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  // Before the skin: Wine leaves a window that already owns a top-most
  // tooltip (the close button's) where it is.
  ::SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SkinWindow();
  ::SendMessageW(progressBar_.hwnd(), PBM_SETRANGE32, 0, 100);
  fw::CenterWindow(hwnd(), ::GetDesktopWindow());
  // A dialog run again starts a download of its own; the previous one, if it
  // still runs, stays cancelled.
  if (job_) job_->Cancel();
  job_ = std::make_shared<DownloadJob>(request_, hwnd(), WM_UPDATE_PROGRESS, WM_UPDATE_DONE);
  if (!DownloadJob::Start(job_)) PostEndDialog(IDCANCEL);
  return TRUE;
}

void UpdateProgressDialog::OnCancel() {
  if (job_) job_->Cancel();
  EndDialog(IDCANCEL);
}

bool UpdateProgressDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_UPDATE_PROGRESS:
      ::SendMessageW(progressBar_.hwnd(), PBM_SETPOS, wp, 0);
      result = 0;
      return true;
    case WM_UPDATE_DONE:
      // Only a job that is still this run's, not cancelled, and complete is IDOK.
      EndDialog(wp == 1 && job_ && job_->Complete() ? IDOK : IDCANCEL);
      result = 0;
      return true;
    case WM_DESTROY:
      if (job_) job_->Detach();
      break;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::net
