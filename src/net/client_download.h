// The game client download dialog's decisions: where the client's configuration
// and the client itself come from and go to, what the dialog shows while it
// downloads, and what OK, Cancel and closing do in each of its states. The Win32
// dialog and its worker thread only apply these results.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/text.h"
#include "base/win32_numbers.h"

namespace verev::net {

inline constexpr char16_t kClientDownloadingTitle[] = u"游戏下载中...";
inline constexpr char16_t kClientDoneTitle[] = u"下载完成";
inline constexpr char16_t kClientFailedTitle[] = u"下载失败";

// Both downloads (configuration and client) read 1024 bytes at a time.
inline constexpr size_t kClientChunkBytes = 1024;
// What the update configuration's address names, replaced by the client's name.
inline constexpr char16_t kOwnConfigName[] = u"EfVintro";
inline constexpr size_t kClientPathUnits = 260;  // a path buffer, its zero included

// The percentage label's look (COLORREF 0x00BBGGRR).
inline constexpr uint32_t kClientPercentColour = 72u | 81u << 8 | 86u << 16;
inline constexpr int kClientPercentFontHeight = 16;

// The client's configuration on the update server: the update configuration's
// address with every "EfVintro" replaced by the client's name, so that
// ".../update/ConfigEfVintro.htm" becomes ".../update/Config<name>.htm".
u16 ClientConfigUrl(u16view updateConfigUrl, u16view clientName);

// A client's name becomes file names ("<name>.ini" beside the executable,
// "<name>.exe" in the temporary folder): it may name a file, never a folder, a
// stream or another drive. Not empty, and none of the characters Windows refuses
// in a file name (separators, ':', wildcards, control characters).
bool IsClientFileName(u16view clientName);

// "<name>.ini", saved beside the executable and deleted after reading.
u16 ClientConfigFileName(u16view clientName);

// The temporary folder (as GetTempPathW gives it, with its trailing backslash;
// one is added when missing) + name + ".exe". nullopt for an empty folder (the
// file would land in whatever the current folder is), an unusable name, or a
// path that does not fit 260 units.
std::optional<u16> ClientTempPath(u16view tempFolder, u16view clientName);

// The configured address is downloaded only when it is not empty and trusted.
bool ShouldDownloadClient(u16view downloadUrl, const std::array<u16, 3>& trustedDomains);

// "已加载  <n>%" (two blanks), n clamped to 0..100.
u16 ClientPercentLabel(int percent);

// --- the dialog -----------------------------------------------------------------

enum class ClientDownloadState {
  kIdle,          // built without a client name: nothing runs, both buttons usable
  kDownloading,
  kConfigFailed,  // the configuration could not be fetched
  kFinished,      // done, failed, or refused before any download
  kEnded,
};

struct ClientDialogView {
  u16 title;
  bool okEnabled = false;
  bool cancelEnabled = false;
  friend bool operator==(const ClientDialogView&, const ClientDialogView&) = default;
};

enum class ClientDialogEnd { kNone, kOk, kCancel };

// What a button or a close request does: end the dialog with IDOK or IDCANCEL,
// and whether the running download must be cancelled first (worker stopped, the
// output file and the internet handles closed).
struct ClientDialogCommand {
  ClientDialogEnd end = ClientDialogEnd::kNone;
  bool cancelDownload = false;
  friend bool operator==(const ClientDialogCommand&, const ClientDialogCommand&) = default;
};

struct ClientProgressShown {
  int position = 0;  // PBM_SETPOS, 0..100
  u16 label;
  friend bool operator==(const ClientProgressShown&, const ClientProgressShown&) = default;
};

// The dialog's states, driven on its own thread: the worker's events reach it as
// messages, so nothing the worker reports after the dialog ended is applied.
class ClientDownloadFlow {
 public:
  // At OnInitDialog. True when the worker is to be started. An empty name leaves
  // the dialog idle; a name or temporary folder that cannot make safe paths
  // finishes it at once with "下载失败".
  bool Start(u16view clientName, u16view tempFolder);

  void OnConfigFailed();
  // After each chunk of the client; nothing once the download is over.
  std::optional<ClientProgressShown> OnProgress(int percent);
  void OnClientDone(bool succeeded);

  ClientDialogCommand OnOk();      // command 1
  ClientDialogCommand OnCancel();  // command 2
  ClientDialogCommand OnClose();   // WM_CLOSE: the skinned close button, Alt+F4
  // PreTranslateMessage: a WM_KEYDOWN of this key never reaches the dialog.
  static bool SwallowsKeyDown(unsigned virtualKey) { return virtualKey == static_cast<unsigned>(win32::kVkEscape); }

  ClientDownloadState State() const { return state_; }
  ClientDialogView View() const;
  // The label is empty until the first chunk has arrived.
  const u16& PercentLabel() const { return label_; }

 private:
  ClientDownloadState state_ = ClientDownloadState::kIdle;
  bool succeeded_ = false;
  u16 label_;
};

}  // namespace verev::net
