// Every network access of verev: a plain HTTP GET through WinINet, in three
// kinds — a fire-and-forget statistics request, a download to a file, and a
// fetch of a short text. None retries, none reports to the player: each answers
// success or failure and the caller decides what to show.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "fw/handles_win.h"
#include "net/http.h"
#include "net/platform_config.h"

namespace verev::net {

// What a dialog holds to follow and cancel a download running on its worker
// thread. The worker owns every handle and the output file and closes them
// itself; Cancel only asks it to stop and closes the open request so that a
// blocked read returns on Windows (under Wine it does not, so the worker also
// looks at the request after every chunk). A cancel is for good: a context
// that was cancelled refuses every later download.
class DownloadContext {
 public:
  DownloadContext() = default;
  DownloadContext(const DownloadContext&) = delete;
  DownloadContext& operator=(const DownloadContext&) = delete;

  // Any thread, any number of times.
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }
  // True only after a download that ended complete; reset when the next begins.
  bool Succeeded() const { return success_.load(); }

  // For the download itself.
  bool AttachRequest(HINTERNET request);   // false when already cancelled
  bool DetachRequest(HINTERNET request);   // false when Cancel closed it already
  void SetSucceeded(bool succeeded) { success_.store(succeeded); }

 private:
  std::mutex mutex_;
  HINTERNET request_ = nullptr;
  std::atomic<bool> cancelled_{false};
  std::atomic<bool> success_{false};
};

// Every request waits at most this long to connect, to send and for each read,
// so that a stalled server cannot keep a thread (or an invisible process) alive.
inline constexpr DWORD kRequestTimeoutMs = 30000;

struct DownloadRequest {
  std::wstring url;
  std::wstring path;                       // the destination file, overwritten
  size_t chunkBytes = 512;                 // the read size: 512 or 1024
  SchemeStep scheme = SchemeStep::kSkip;   // kNone for the update configuration
  bool requireTrusted = true;              // addresses found in data must be trusted
  std::array<u16, 3> trustedDomains = BuiltInPlatformConfig().trustedDomains;
  DownloadContext* context = nullptr;      // optional: cancellation and success flag
  // Optional: called on the downloading thread when the percentage changes,
  // never after a cancel. It must not wait for the thread that cancels.
  std::function<void(int percent)> progress;
  DWORD timeoutMs = kRequestTimeoutMs;     // connect, send and each read
};

// Sends a GET and does not look at the answer. The address must start with
// "http://" in any letter case. True when the request was sent.
bool SendGetRequest(std::wstring_view url);

// Sends SendGetRequest on a worker thread and returns once that thread has
// taken its own copy of the address; `argTaken` is then signalled (and reset
// here again), `pingDone` is signalled when the request is over, sent or not.
// An address longer than 511 units is not sent; `pingDone` is signalled at once.
void StartPing(std::wstring_view url, HANDLE argTaken, HANDLE pingDone);

// The statistics requests of one process: each ping hands over through the two
// events this object owns, and the process waits for the last one before it
// ends, but never for ever.
class PingSender {
 public:
  PingSender();
  void Start(std::wstring_view url) const { StartPing(url, argTaken_.get(), pingDone_.get()); }
  // True when the last ping ended within `timeoutMs`.
  bool WaitDone(DWORD timeoutMs) const { return ::WaitForSingleObject(pingDone_.get(), timeoutMs) == WAIT_OBJECT_0; }

 private:
  fw::UniqueHandle argTaken_;
  fw::UniqueHandle pingDone_;
};

// Downloads the body into the file. Fails on status 404, on an answer without
// Content-Length, and when fewer bytes than announced arrive; a partly written
// file stays on disk for the caller to handle.
bool HttpDownloadToFile(const DownloadRequest& request);

// The same download into memory, for a body of at most `limitBytes` (a longer
// one fails): nothing is written to disk. `request.path`, `progress` and
// `context` are not used.
std::optional<std::string> HttpDownloadToMemory(const DownloadRequest& request, size_t limitBytes);

// Fetches a body of fewer than 1024 bytes in the ANSI code page into `text`;
// `text` is left as it was on failure.
bool HttpFetchText(std::wstring_view url, std::wstring& text, bool requireTrusted = true,
                   const std::array<u16, 3>& trustedDomains = BuiltInPlatformConfig().trustedDomains);

}  // namespace verev::net
