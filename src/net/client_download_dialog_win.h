// ClientDownloadDialog: downloads a game client of the platform and starts it.
// The client's address is read from its own configuration on the update server
// ("Config<name>.htm", the update configuration's format); a worker thread fetches
// that configuration and then the client into the temporary folder, and the
// dialog shows the progress. The decisions are in net/client_download.h.
//
// The worker shares only a small job object with the dialog: it reports by
// posting to the dialog's window as long as the dialog still wants reports, and
// Cancel ends the dialog at once, without waiting for a read that may be
// blocked, after which the worker neither reports nor starts anything.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "fw/handles_win.h"
#include "net/client_download.h"
#include "net/platform_config.h"
#include "skin/image_button_win.h"
#include "skin/image_progress_bar_win.h"
#include "skin/skin_label_win.h"
#include "skin/skinned_dialog_win.h"

namespace verev::net {

// Where a client download gets its addresses and puts its files.
struct ClientDownloadSetup {
  std::wstring updateConfigUrl;       // the update server's update/ConfigEfVintro.htm
  std::array<u16, 3> trustedDomains;  // the client's own address must pass them
  std::wstring configFolder;          // "<name>.ini" goes here (the executable's folder)
  std::wstring tempFolder;            // "<name>.exe" goes here; empty: GetTempPathW
};

ClientDownloadSetup MakeClientDownloadSetup(const PlatformConfig& platform);

// Messages the worker posts to the dialog.
inline constexpr UINT kClientProgressMessage = WM_APP + 61;      // wParam: percent
inline constexpr UINT kClientConfigFailedMessage = WM_APP + 62;
inline constexpr UINT kClientDoneMessage = WM_APP + 63;          // wParam: 1 downloaded and started

struct ClientDownloadJob;

class ClientDownloadDialog : public skin::SkinnedDialog {
 public:
  ClientDownloadDialog(std::wstring clientName, HWND parent, ClientDownloadSetup setup);
  ~ClientDownloadDialog() override;

  bool PreTranslateMessage(MSG& msg) override;

  const ClientDownloadFlow& flow() const { return flow_; }
  const std::wstring& tempPath() const { return tempPath_; }
  // The running download's job; it expires once the dialog has let go of it
  // and the worker has ended.
  std::weak_ptr<const ClientDownloadJob> job() const { return job_; }

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void SkinWindow();
  void StartWorker();
  void Run(const ClientDialogCommand& command);
  void StopWorker();
  void ShowView();
  void OnProgress(int percent);

  std::wstring clientName_;
  ClientDownloadSetup setup_;
  ClientDownloadFlow flow_;
  std::wstring tempPath_;
  std::shared_ptr<ClientDownloadJob> job_;
  fw::UniqueHandle worker_;
  skin::ImageProgressBar progressBar_;
  skin::ImageButton okButton_;
  skin::ImageButton cancelButton_;
  skin::SkinLabel percentLabel_;
  fw::UniqueBitmap buttonStrip_;  // the two buttons copy their states from it
};

// What the game page's download offer runs: the dialog, modal over `parent`.
INT_PTR RunClientDownloadDialog(const std::wstring& clientName, HWND parent, const ClientDownloadSetup& setup);

}  // namespace verev::net
