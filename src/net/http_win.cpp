/*
 * Runs HTTP GET requests through WinINet: pings on their own thread, downloads to a file or to
 * memory, and small text fetches. Each request fills a Session through OpenRequest, sends the
 * fixed headers, takes the length from ReadableLength, then reads the body through CopyBody or
 * ReadExactly. A file download lends its request handle to a DownloadContext through RequestLoan,
 * so Cancel on another thread can close it; the context's mutex decides which side closes the
 * handle. The cancelled flag is checked before each read, write, seek and progress call.
 */
#include "net/http_win.h"

#include <cstdio>
#include <memory>
#include <optional>

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "net/update_config.h"

namespace verev::net {
namespace {

struct InternetTraits {
  using Handle = HINTERNET;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::InternetCloseHandle(h); }
};
using UniqueInternet = fw::UniqueResource<InternetTraits>;

struct FileCloser {
  void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The handles of one request. Members close in reverse order: request,
// connection, internet handle.
struct Session {
  UniqueInternet internet;
  UniqueInternet connection;
  UniqueInternet request;
};

// WinINet's own defaults wait for minutes or for ever. Set on the internet
// handle for what it creates and again on the request, which under Wine does
// not take every option from its parents.
void BoundWaits(HINTERNET handle, DWORD timeoutMs) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    ::InternetSetOptionW(handle, option, &timeoutMs, sizeof timeoutMs);
}

// On false, the handles already opened stay in the Session and close when it is destroyed. Pings
// and text fetches use the default time-out, while downloads pass their own.
bool OpenRequest(const UrlParts& parts, Session& s, DWORD timeoutMs = kRequestTimeoutMs) {
  s.internet.reset(::InternetOpenW(reinterpret_cast<const wchar_t*>(kUserAgent), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!s.internet) return false;
  BoundWaits(s.internet.get(), timeoutMs);
  const std::wstring host = AsWide(parts.host);
  s.connection.reset(::InternetConnectW(s.internet.get(), host.c_str(), parts.port, nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0));
  if (!s.connection) return false;
  const std::wstring object = AsWide(parts.object);
  s.request.reset(::HttpOpenRequestW(s.connection.get(), L"GET", object.c_str(), L"HTTP/1.1", nullptr,
                                     nullptr, INTERNET_FLAG_RELOAD, 0));
  if (!s.request) return false;
  BoundWaits(s.request.get(), timeoutMs);
  return true;
}

bool Send(HINTERNET request) {
  // The header length is passed explicitly rather than computed from the text.
  return ::HttpSendRequestW(request, reinterpret_cast<const wchar_t*>(kRequestHeaders),
                            static_cast<DWORD>(kRequestHeadersLength), nullptr, 0) != FALSE;
}

// The announced body length of an answer that may be read: not 404, with a
// numeric Content-Length.
std::optional<uint32_t> ReadableLength(HINTERNET request) {
  // HttpQueryInfoW counts the status size in bytes, both given and returned, so it is divided by
  // sizeof(wchar_t) to get the units of the text.
  wchar_t status[16] = {};
  DWORD size = sizeof status;
  if (!::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE, status, &size, nullptr)) return std::nullopt;
  if (IsRejectedStatus(AsU16(std::wstring_view(status, size / sizeof(wchar_t))))) return std::nullopt;
  DWORD length = 0;
  size = sizeof length;
  // The numeric form fills a DWORD, and a size other than four bytes is refused. An answer without
  // a Content-Length fails this query, so its body is never read.
  if (!::HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size,
                        nullptr) ||
      size != sizeof length) {
    return std::nullopt;
  }
  return length;
}

// Lends the open request to a DownloadContext for as long as the download
// runs; if Cancel closed it meanwhile, the session must not close it again.
class RequestLoan {
 public:
  // With no context nothing is lent and attached_ is true. AttachRequest refuses once cancelled,
  // so the caller skips the send.
  RequestLoan(DownloadContext* context, UniqueInternet& request)
      : context_(context), request_(request), attached_(!context || context->AttachRequest(request.get())) {}
  ~RequestLoan() {
    // When DetachRequest finds the handle no longer lent, Cancel has already closed it, so
    // release() drops ownership instead of closing it twice.
    if (context_ && attached_ && !context_->DetachRequest(request_.get())) request_.release();
  }
  RequestLoan(const RequestLoan&) = delete;
  RequestLoan& operator=(const RequestLoan&) = delete;
  bool attached() const { return attached_; }

 private:
  DownloadContext* context_;
  UniqueInternet& request_;
  bool attached_;
};

// "wb" truncates the file, and a failed or cancelled copy leaves the bytes written so far in
// place.
bool CopyToFile(const DownloadRequest& r, HINTERNET request, uint32_t length) {
  UniqueFile file(::_wfopen(r.path.c_str(), L"wb"));
  if (!file) return false;
  DownloadContext* context = r.context;
  auto stopped = [context] { return context && context->Cancelled(); };
  BodySteps steps;
  steps.read = [&](std::span<uint8_t> buffer) -> std::optional<size_t> {
    DWORD got = 0;
    if (stopped() || !::InternetReadFile(request, buffer.data(), static_cast<DWORD>(buffer.size()), &got)) {
      return std::nullopt;
    }
    return got;
  };
  // A read that returns after a cancel (under Wine closing the request does not
  // end a blocked read) must not add to the file.
  steps.write = [&](std::span<const uint8_t> bytes) {
    if (stopped()) return false;
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  };
  // Under Wine this answers -1 every time, which is not the 0 that stops the loop.
  steps.seek = [&](uint64_t total) {
    return !stopped() && ::InternetSetFilePointer(request, static_cast<LONG>(total), nullptr, FILE_BEGIN, 0) != 0;
  };
  if (r.progress) {
    steps.progress = [&](int percent) {
      if (!stopped()) r.progress(percent);
    };
  }
  // The cancel step is set only with a context; CopyBody skips an absent one.
  if (context) steps.cancelled = stopped;
  const BodyOutcome outcome = CopyBody(length, r.chunkBytes, steps);
  // release() comes before fclose so the deleter does not close the file again. A failed close,
  // such as a final flush that fails, makes the download incomplete.
  const bool closed = std::fclose(file.release()) == 0;
  return outcome.complete && closed;
}

// The whole announced body; nullopt when a read fails or fewer bytes arrive,
// the same rule as for files.
std::optional<std::string> ReadExactly(HINTERNET request, uint32_t length) {
  // A length of 0 returns an empty string without a read. A 0-byte read before the end means fewer
  // bytes than announced, and bytes beyond the length are never read.
  std::string body(length, '\0');
  size_t got = 0;
  while (got < body.size()) {
    DWORD n = 0;
    if (!::InternetReadFile(request, body.data() + got, static_cast<DWORD>(body.size() - got), &n)) {
      return std::nullopt;
    }
    if (n == 0) return std::nullopt;
    got += n;
  }
  return body;
}

std::optional<std::wstring> AnsiToWide(const std::string& bytes, size_t maxUnits) {
  // An empty input is answered first because MultiByteToWideChar returns 0 for a zero-length
  // input, which would read as a failure.
  if (bytes.empty()) return std::wstring();
  std::wstring text(maxUnits, L'\0');
  // The input is converted from the system ANSI code page into at most maxUnits units. A result
  // that does not fit returns 0 and is refused.
  const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                                          static_cast<int>(text.size()));
  if (units == 0) return std::nullopt;
  text.resize(static_cast<size_t>(units));
  return text;
}

struct PingJob {
  std::wstring url;
  HANDLE argTaken;
  HANDLE pingDone;
};

// argTaken is set as soon as the thread owns the job, and pingDone is set whether the request was
// sent or not. A null event is never signalled.
DWORD WINAPI PingThread(void* parameter) {
  std::unique_ptr<PingJob> job(static_cast<PingJob*>(parameter));
  if (job->argTaken) ::SetEvent(job->argTaken);
  try {
    SendGetRequest(job->url);
  } catch (...) {
    // A ping is fire-and-forget: nothing to report, and nothing may leave the thread.
  }
  if (job->pingDone) ::SetEvent(job->pingDone);
  return 0;
}

}  // namespace

// The flag is stored before the lock is taken, so the download thread's checks see the cancel even
// while this call waits for the mutex. Because AttachRequest checks the flag under the same lock,
// either the attach is refused or this call closes the lent handle. Nulling it makes the later
// DetachRequest fail, so the session does not close it again.
void DownloadContext::Cancel() {
  cancelled_.store(true);
  std::lock_guard lock(mutex_);
  if (request_) {
    ::InternetCloseHandle(request_);
    request_ = nullptr;
  }
}

bool DownloadContext::AttachRequest(HINTERNET request) {
  std::lock_guard lock(mutex_);
  if (cancelled_.load()) return false;
  request_ = request;
  return true;
}

bool DownloadContext::DetachRequest(HINTERNET request) {
  std::lock_guard lock(mutex_);
  if (request_ != request) return false;
  request_ = nullptr;
  return true;
}


// The response is never read, so true only means the request was sent.
bool SendGetRequest(std::wstring_view url) {
  const std::optional<UrlParts> parts = SplitUrl(AsU16(url), SchemeStep::kRequire);
  if (!parts) return false;
  Session s;
  return OpenRequest(*parts, s) && Send(s.request.get());
}

void StartPing(std::wstring_view url, HANDLE argTaken, HANDLE pingDone) {
  // An address that is too long never starts a thread, but pingDone is still set.
  if (url.size() > kMaxPingUrlUnits) {
    if (pingDone) ::SetEvent(pingDone);
    return;
  }
  auto job = std::make_unique<PingJob>(PingJob{std::wstring(url), argTaken, pingDone});
  fw::UniqueHandle thread(::CreateThread(nullptr, 0, PingThread, job.get(), 0, nullptr));
  if (!thread) {
    // No thread will ever signal: a caller waiting for its ping must not hang.
    if (pingDone) ::SetEvent(pingDone);
    return;
  }
  job.release();  // the thread owns it now
  // The event was created manual-reset, so it is reset here for the next ping to wait on again.
  // StartPing returns only after the thread has taken its job.
  if (argTaken) {
    ::WaitForSingleObject(argTaken, INFINITE);
    ::ResetEvent(argTaken);
  }
}

PingSender::PingSender()
    : argTaken_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)), pingDone_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

bool HttpDownloadToFile(const DownloadRequest& r) {
  // This is cleared first, so every early return leaves the context marked as failed.
  if (r.context) r.context->SetSucceeded(false);
  // The check runs on the raw address before SplitUrl cuts it with the request's own scheme step.
  if (r.chunkBytes == 0 || (r.requireTrusted && !IsTrustedUrl(AsU16(r.url), r.trustedDomains))) return false;
  const std::optional<UrlParts> parts = SplitUrl(AsU16(r.url), r.scheme);
  if (!parts) return false;
  Session s;
  if (!OpenRequest(*parts, s, r.timeoutMs)) return false;
  RequestLoan loan(r.context, s.request);
  if (!loan.attached() || !Send(s.request.get())) return false;
  // A cancel that arrives between the send and the length query ends the download here.
  if (r.context && r.context->Cancelled()) return false;
  const std::optional<uint32_t> length = ReadableLength(s.request.get());
  if (!length) return false;
  const bool complete = CopyToFile(r, s.request.get(), *length);
  if (r.context) r.context->SetSucceeded(complete);
  return complete;
}

std::optional<std::string> HttpDownloadToMemory(const DownloadRequest& r, size_t limitBytes) {
  if (r.chunkBytes == 0 || (r.requireTrusted && !IsTrustedUrl(AsU16(r.url), r.trustedDomains))) return std::nullopt;
  const std::optional<UrlParts> parts = SplitUrl(AsU16(r.url), r.scheme);
  if (!parts) return std::nullopt;
  Session s;
  if (!OpenRequest(*parts, s, r.timeoutMs) || !Send(s.request.get())) return std::nullopt;
  const std::optional<uint32_t> length = ReadableLength(s.request.get());
  // A body announced as larger than the limit is refused before any read. A write that BoundedBody
  // refuses makes the copy incomplete.
  if (!length || *length > limitBytes) return std::nullopt;
  BoundedBody body(limitBytes);
  BodySteps steps;
  steps.read = [&](std::span<uint8_t> buffer) -> std::optional<size_t> {
    DWORD got = 0;
    if (!::InternetReadFile(s.request.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got)) return std::nullopt;
    return got;
  };
  steps.write = [&](std::span<const uint8_t> bytes) { return body.Append(bytes); };
  steps.seek = [&](uint64_t total) {
    return ::InternetSetFilePointer(s.request.get(), static_cast<LONG>(total), nullptr, FILE_BEGIN, 0) != 0;
  };
  // No context is given, so this copy cannot be cancelled.
  if (!CopyBody(*length, r.chunkBytes, steps).complete) return std::nullopt;
  return std::string(body.Bytes());
}

bool HttpFetchText(std::wstring_view url, std::wstring& text, bool requireTrusted,
                   const std::array<u16, 3>& trustedDomains) {
  if (requireTrusted && !IsTrustedUrl(AsU16(url), trustedDomains)) return false;
  const std::optional<UrlParts> parts = SplitUrl(AsU16(url), SchemeStep::kSkip);
  if (!parts) return false;
  Session s;
  if (!OpenRequest(*parts, s) || !Send(s.request.get())) return false;
  const std::optional<uint32_t> length = ReadableLength(s.request.get());
  // The body must be shorter than 1024 bytes and is converted into at most 1024 units. `text` is
  // left untouched on every failure.
  if (!length || *length >= kTextLimitBytes) return false;
  const std::optional<std::string> body = ReadExactly(s.request.get(), *length);
  if (!body) return false;
  const std::optional<std::wstring> converted = AnsiToWide(*body, kTextLimitBytes);
  if (!converted) return false;
  text = *converted;
  return true;
}

}  // namespace verev::net
