/*
 * Runs one HttpDownloadToFile on its own thread and reports to a window through posted messages.
 * The download thread and a waiter thread each hold a shared_ptr to the job. The waiter blocks
 * until the download thread ends, then posts the done message with Complete() and sets finished_.
 * Cancel and Detach stop all later posting.
 */
#include "net/download_job_win.h"

#include <utility>

#include "fw/handles_win.h"

namespace verev::net {
namespace {

// This is what Start hands the waiter thread: a share of the job and a handle it can wait on. The
// waiter owns both.
struct WaiterStart {
  std::shared_ptr<DownloadJob> job;
  fw::UniqueHandle download;
};

}  // namespace

DownloadJob::DownloadJob(DownloadRequest request, HWND window, UINT progressMessage, UINT doneMessage)
    : request_(std::move(request)), window_(window), progressMessage_(progressMessage), doneMessage_(doneMessage) {
  request_.context = &context_;
  // The job outlives its threads' use of it, so the callback may hold `this`.
  request_.progress = [this](int percent) { Post(progressMessage_, static_cast<WPARAM>(percent)); };
}

void DownloadJob::Cancel() {
  Detach();
  context_.Cancel();
}

void DownloadJob::Detach() {
  std::lock_guard lock(mutex_);
  window_ = nullptr;
}

void DownloadJob::Post(UINT message, WPARAM wp) {
  std::lock_guard lock(mutex_);
  // Post also drops messages once the job is cancelled, so after Cancel not even the done message
  // reaches the window.
  if (window_ && !context_.Cancelled()) ::PostMessageW(window_, message, wp, 0);
}

DWORD WINAPI DownloadJob::DownloadThread(void* parameter) {
  const std::unique_ptr<std::shared_ptr<DownloadJob>> job(static_cast<std::shared_ptr<DownloadJob>*>(parameter));
  try {
    HttpDownloadToFile((*job)->request_);
  } catch (...) {
    // Nothing may leave a thread; the success flag stays false.
  }
  return 0;
}

DWORD WINAPI DownloadJob::WaiterThread(void* parameter) {
  const std::unique_ptr<WaiterStart> start(static_cast<WaiterStart*>(parameter));
  ::WaitForSingleObject(start->download.get(), INFINITE);
  DownloadJob& job = *start->job;
  // The done message is posted before finished_ is set.
  job.Post(job.doneMessage_, job.Complete() ? 1 : 0);
  job.finished_.store(true);
  return 0;
}

bool DownloadJob::Start(const std::shared_ptr<DownloadJob>& job) {
  auto downloadArg = std::make_unique<std::shared_ptr<DownloadJob>>(job);
  // The download thread is created suspended, so that a failure to set up the waiter can still
  // cancel the job before any download step runs.
  fw::UniqueHandle download(::CreateThread(nullptr, 0, DownloadThread, downloadArg.get(), CREATE_SUSPENDED, nullptr));
  if (!download) {
    job->Cancel();
    job->finished_.store(true);
    return false;
  }
  downloadArg.release();  // the thread owns it from now on, even if it only ever ends
  auto waiterArg = std::make_unique<WaiterStart>();
  waiterArg->job = job;
  HANDLE duplicate = nullptr;
  // The waiter gets its own handle with SYNCHRONIZE only, so it can wait independently of the
  // local handle closed when Start returns.
  if (!::DuplicateHandle(::GetCurrentProcess(), download.get(), ::GetCurrentProcess(), &duplicate, SYNCHRONIZE,
                         FALSE, 0)) {
    job->Cancel();
    ::ResumeThread(download.get());
    return false;
  }
  waiterArg->download.reset(duplicate);
  fw::UniqueHandle waiter(::CreateThread(nullptr, 0, WaiterThread, waiterArg.get(), 0, nullptr));
  if (!waiter) {
    job->Cancel();
    ::ResumeThread(download.get());
    return false;
  }
  waiterArg.release();
  ::ResumeThread(download.get());
  return true;
}

}  // namespace verev::net
