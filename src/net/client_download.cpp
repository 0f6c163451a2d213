/*
 * Pure logic of the client download dialog: it builds addresses and paths for the client's
 * configuration and executable, and ClientDownloadFlow is a state machine fed with the worker's
 * events and the dialog's buttons. Start moves it from idle to downloading, or straight to
 * finished. OnConfigFailed, OnProgress and OnClientDone act only while downloading. View derives
 * the title and button states from the state. OnOk, OnCancel and OnClose end the flow once and
 * return what the dialog must do.
 */
#include "net/client_download.h"

#include <algorithm>

#include "net/http.h"

namespace verev::net {

u16 ClientConfigUrl(u16view updateConfigUrl, u16view clientName) {
  const u16view own = kOwnConfigName;
  u16 url;
  for (;;) {
    // Each pass copies the text before the next match and then the name, e.g.
    // "u/ConfigEfVintro.htm" with "X" gives "u/ConfigX.htm"; with no match left, substr(0, npos)
    // appends the rest.
    const size_t at = updateConfigUrl.find(own);
    url += updateConfigUrl.substr(0, at);
    if (at == u16view::npos) return url;
    url += clientName;
    updateConfigUrl.remove_prefix(at + own.size());
  }
}

bool IsClientFileName(u16view clientName) {
  static constexpr u16view kRefused = u"\\/:*?\"<>|";
  if (clientName.empty()) return false;
  // Units below 0x20 are control characters.
  return std::none_of(clientName.begin(), clientName.end(),
                      [](char16_t c) { return c < 0x20 || kRefused.find(c) != u16view::npos; });
}

u16 ClientConfigFileName(u16view clientName) { return u16(clientName) + u".ini"; }

std::optional<u16> ClientTempPath(u16view tempFolder, u16view clientName) {
  if (tempFolder.empty() || !IsClientFileName(clientName)) return std::nullopt;
  u16 path(tempFolder);
  // The folder was checked to be non-empty, so back() is valid.
  if (path.back() != u'\\') path += u'\\';
  path += u16(clientName) + u".exe";
  // The 260 includes the terminating zero, so a path of 259 units still fits.
  if (path.size() >= kClientPathUnits) return std::nullopt;
  return path;
}

bool ShouldDownloadClient(u16view downloadUrl, const std::array<u16, 3>& trustedDomains) {
  return !downloadUrl.empty() && IsTrustedUrl(downloadUrl, trustedDomains);
}

u16 ClientPercentLabel(int percent) {
  // Out-of-range values are clamped, e.g. 150 shows "100%" and -5 shows "0%".
  return u"已加载  " + FromAscii(std::to_string(std::clamp(percent, 0, 100))) + u"%";
}

bool ClientDownloadFlow::Start(u16view clientName, u16view tempFolder) {
  // A flow that has already started cannot be started again.
  if (state_ != ClientDownloadState::kIdle) return false;
  if (clientName.empty()) return false;
  // A bad path still runs no worker, but the dialog shows failure instead of staying idle.
  if (!ClientTempPath(tempFolder, clientName)) {
    state_ = ClientDownloadState::kFinished;
    succeeded_ = false;
    return false;
  }
  state_ = ClientDownloadState::kDownloading;
  return true;
}

void ClientDownloadFlow::OnConfigFailed() {
  if (state_ == ClientDownloadState::kDownloading) state_ = ClientDownloadState::kConfigFailed;
}

std::optional<ClientProgressShown> ClientDownloadFlow::OnProgress(int percent) {
  if (state_ != ClientDownloadState::kDownloading) return std::nullopt;
  const int position = std::clamp(percent, 0, 100);
  // The label is kept so PercentLabel returns the last shown text.
  label_ = ClientPercentLabel(position);
  return ClientProgressShown{position, label_};
}

void ClientDownloadFlow::OnClientDone(bool succeeded) {
  if (state_ != ClientDownloadState::kDownloading) return;
  state_ = ClientDownloadState::kFinished;
  succeeded_ = succeeded;
}

ClientDialogView ClientDownloadFlow::View() const {
  switch (state_) {
    case ClientDownloadState::kIdle:
      return {kClientDownloadingTitle, true, true};
    case ClientDownloadState::kDownloading:
      return {kClientDownloadingTitle, false, true};
    case ClientDownloadState::kConfigFailed:
      return {kClientFailedTitle, false, true};
    case ClientDownloadState::kFinished:
    case ClientDownloadState::kEnded:
      break;
  }
  // The finished and ended states show the outcome, with only OK usable.
  return {succeeded_ ? kClientDoneTitle : kClientFailedTitle, true, false};
}

// OK is disabled while a download may still run: Enter reaching the dialog then
// must not end it under the worker's feet.
ClientDialogCommand ClientDownloadFlow::OnOk() {
  // OK does nothing while it is disabled, which is during downloading and after a configuration
  // failure.
  if (state_ == ClientDownloadState::kEnded || !View().okEnabled) return {};
  state_ = ClientDownloadState::kEnded;
  return {ClientDialogEnd::kOk, false};
}

ClientDialogCommand ClientDownloadFlow::OnCancel() {
  if (state_ == ClientDownloadState::kEnded) return {};
  // A configuration failure still counts as running, so Cancel asks for the download to be
  // stopped.
  const bool running = state_ == ClientDownloadState::kDownloading || state_ == ClientDownloadState::kConfigFailed;
  state_ = ClientDownloadState::kEnded;
  return {ClientDialogEnd::kCancel, running};
}

ClientDialogCommand ClientDownloadFlow::OnClose() {
  if (state_ == ClientDownloadState::kEnded) return {};
  // When OK is usable (idle or finished), closing just ends the dialog with Cancel and nothing to
  // stop.
  if (View().okEnabled) {
    state_ = ClientDownloadState::kEnded;
    return {ClientDialogEnd::kCancel, false};
  }
  return OnCancel();
}

}  // namespace verev::net
