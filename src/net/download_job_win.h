// A download run for a dialog on two worker threads: the download thread, and a
// waiter that tells the dialog when it has ended. The dialog never waits for
// either. Under Wine a blocked read is not released by closing its request, so a
// cancelled download may go on for up to its receive time-out after the dialog
// has gone: both threads hold the job by shared_ptr, touch nothing but the job,
// and reach the dialog only by messages posted while it is still attached.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "net/http_win.h"

namespace verev::net {

class DownloadJob {
 public:
  // `request.context` and `request.progress` are the job's own; the progress
  // message carries the percentage in wParam, the done message 1 (complete)
  // or 0 in wParam.
  DownloadJob(DownloadRequest request, HWND window, UINT progressMessage, UINT doneMessage);
  DownloadJob(const DownloadJob&) = delete;
  DownloadJob& operator=(const DownloadJob&) = delete;

  // Any thread, at once: stops the download for good (no more writes to the
  // file, nothing more posted) and closes its request.
  void Cancel();
  // The window is going: nothing more is posted to it.
  void Detach();
  // The whole file arrived and was written, and the job was not cancelled.
  bool Complete() const { return context_.Succeeded() && !context_.Cancelled(); }
  bool Cancelled() const { return context_.Cancelled(); }
  // The waiter has seen the download end: both threads have done all they will
  // ever do with the file and the window. (Stays false if Start failed after
  // creating the download thread.)
  bool Finished() const { return finished_.load(); }

  // Starts the download thread and its waiter. False when they could not be
  // started; the job is then cancelled and posts nothing.
  static bool Start(const std::shared_ptr<DownloadJob>& job);

 private:
  static DWORD WINAPI DownloadThread(void* parameter);
  static DWORD WINAPI WaiterThread(void* parameter);
  void Post(UINT message, WPARAM wp);

  DownloadRequest request_;
  DownloadContext context_;
  std::mutex mutex_;  // guards window_ against a post racing a detach
  HWND window_;
  UINT progressMessage_;
  UINT doneMessage_;
  std::atomic<bool> finished_{false};
};

}  // namespace verev::net
