// A minimal WinINet GET to the local platform server, for its /__control/ hooks.
// Only 127.0.0.1 is ever addressed: tests must not reach a public host.
#include "windriver.h"

#include <wininet.h>

#include <cstdlib>

namespace verev::driver {

namespace {

// WinINet handles are closed with their own function, not CloseHandle.
class InternetHandle {
 public:
  // Takes ownership of a WinINet handle. Copying is deleted, so each handle is closed exactly
  // once.
  explicit InternetHandle(HINTERNET h) : h_(h) {}
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
  ~InternetHandle() {
    if (h_ != nullptr) InternetCloseHandle(h_);
  }
  HINTERNET Get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HINTERNET h_;
};

// Gives the connect, send and receive phases the same limit. The limit is set on the session
// handle before any connection is opened from it.
void SetTimeouts(HINTERNET h, DWORD timeoutMs) {
  // The receive time-out is what releases a blocked InternetReadFile under Wine.
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                       INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    InternetSetOptionW(h, option, &timeoutMs, sizeof(timeoutMs));
  }
}

// Converts in two passes: the first asks for the UTF-8 length, the second fills a buffer of that
// size. Empty input returns early, because a zero length would make the size query fail.
std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  // If the size query fails, n is 0 and the result is an empty string.
  std::string out(n > 0 ? n : 0, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                      nullptr, nullptr);
  return out;
}

}  // namespace

namespace {

// Opens the session, then the connection, then the request, each depending on the one before. The
// locals are destroyed in reverse, so the request closes before the connection and the session. A
// failure at any step gives nullopt, while a reply with any status, including 404 or 500, is
// returned for the caller to judge.
std::optional<HttpReply> HttpRequest(unsigned short port, const wchar_t* verb,
                                     std::wstring_view pathAndQuery, std::string_view body,
                                     DWORD timeoutMs) {
  InternetHandle session(
      InternetOpenW(L"verev-driver", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) return std::nullopt;
  SetTimeouts(session.Get(), timeoutMs);
  InternetHandle connection(InternetConnectW(session.Get(), L"127.0.0.1", port, nullptr,
                                             nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return std::nullopt;
  // Copied so that WinINet gets a null-terminated string.
  const std::wstring path(pathAndQuery);
  // Skips the cache and cookies so that every call reaches the server and sees its current state.
  const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                      INTERNET_FLAG_PRAGMA_NOCACHE | INTERNET_FLAG_NO_COOKIES |
                      INTERNET_FLAG_NO_UI | INTERNET_FLAG_KEEP_CONNECTION;
  InternetHandle request(HttpOpenRequestW(connection.Get(), verb, path.c_str(), nullptr,
                                          nullptr, nullptr, flags, 0));
  // A GET passes an empty body, meaning size 0. The const_cast is there only because the API takes
  // a non-const pointer.
  if (!request || !HttpSendRequestW(request.Get(), nullptr, 0, const_cast<char*>(body.data()),
                                    static_cast<DWORD>(body.size()))) {
    return std::nullopt;
  }

  HttpReply reply;
  DWORD status = 0;
  DWORD size = sizeof(status);
  // HTTP_QUERY_FLAG_NUMBER makes WinINet write the status as a DWORD rather than as text.
  if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                      &size, nullptr)) {
    return std::nullopt;
  }
  reply.status = static_cast<int>(status);
  char chunk[4096];
  // A successful read of 0 bytes marks the end of the body. A failed read, such as a receive
  // time-out, discards what was read so far.
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.Get(), chunk, sizeof(chunk), &read)) return std::nullopt;
    if (read == 0) break;
    reply.body.append(chunk, read);
  }
  return reply;
}

}  // namespace

std::optional<HttpReply> HttpGet(unsigned short port, std::wstring_view pathAndQuery,
                                 DWORD timeoutMs) {
  return HttpRequest(port, L"GET", pathAndQuery, {}, timeoutMs);
}

std::optional<HttpReply> HttpPost(unsigned short port, std::wstring_view pathAndQuery,
                                  std::string_view body, DWORD timeoutMs) {
  return HttpRequest(port, L"POST", pathAndQuery, body, timeoutMs);
}

// Percent-encodes the UTF-8 bytes of the text, leaving only letters, digits and "-_.~" as they
// are. For example, "a b/é" becomes "a%20b%2F%C3%A9": space is 0x20, giving high nibble 2 and low
// nibble 0.
std::wstring UrlEncode(std::wstring_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::wstring out;
  for (unsigned char c : Utf8(text)) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
                            c == '~';
    if (unreserved) {
      out.push_back(static_cast<wchar_t>(c));
    } else {
      out += {L'%', static_cast<wchar_t>(kHex[c >> 4]), static_cast<wchar_t>(kHex[c & 15])};
    }
  }
  return out;
}

// The port comes from VEREV_SERVER_PORT. A result of 0 means the variable is unset or empty, and
// 16 or more means it did not fit the buffer. For example, "8080" gives port 8080, while "80x",
// "0" and "70000" give nullopt.
std::optional<ControlClient> ControlClient::FromEnvironment() {
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(L"VEREV_SERVER_PORT", value, 16);
  if (n == 0 || n >= 16) return std::nullopt;
  wchar_t* end = nullptr;
  const unsigned long port = wcstoul(value, &end, 10);
  if (*end != L'\0' || port == 0 || port > 65535) return std::nullopt;
  return ControlClient(static_cast<unsigned short>(port));
}

std::wstring ControlClient::BaseUrl() const {
  return L"http://127.0.0.1:" + std::to_wstring(port_);
}

// Returns the server's whole request log. Any failure or non-200 status gives nullopt.
std::optional<std::string> ControlClient::Log() const {
  const auto reply = HttpGet(port_, L"/__control/log");
  if (!reply || reply->status != 200) return std::nullopt;
  return reply->body;
}

bool ControlClient::Reset() const {
  const auto reply = HttpGet(port_, L"/__control/reset");
  return reply && reply->status == 200;
}

// Each piece of the query is encoded separately, so '&' or '=' inside a value cannot split it. For
// example, path "/a b" with mode "status" gives "/__control/rule?path=%2Fa%20b&mode=status". Extra
// parameters are appended in vector order.
bool ControlClient::SetRule(std::wstring_view path, std::wstring_view mode,
                            const std::vector<std::pair<std::wstring, std::wstring>>& parameters)
    const {
  std::wstring query = L"/__control/rule?path=" + UrlEncode(path) + L"&mode=" + UrlEncode(mode);
  for (const auto& [key, value] : parameters) query += L"&" + UrlEncode(key) + L"=" + UrlEncode(value);
  const auto reply = HttpGet(port_, query);
  return reply && reply->status == 200;
}

// Builds the same query as SetRule but sends the body with a POST, with a 30-second limit.
bool ControlClient::SetRuleBody(std::wstring_view path, std::wstring_view mode, std::string_view body,
                                const std::vector<std::pair<std::wstring, std::wstring>>& parameters)
    const {
  std::wstring query = L"/__control/rule?path=" + UrlEncode(path) + L"&mode=" + UrlEncode(mode);
  for (const auto& [key, value] : parameters) query += L"&" + UrlEncode(key) + L"=" + UrlEncode(value);
  const auto reply = HttpPost(port_, query, body, 30000);
  return reply && reply->status == 200;
}

// Counts from one snapshot of the log, without waiting for more requests to arrive.
std::optional<int> ControlClient::CountRequests(std::string_view path) const {
  const auto log = Log();
  if (!log) return std::nullopt;
  return CountPathInLog(*log, path);
}

std::optional<int> ControlClient::WaitForRequests(std::string_view path, int count,
                                                  DWORD timeoutMs) const {
  // Widened byte by byte, which matches the ASCII paths that CountPathInLog expects.
  const std::wstring widePath(path.begin(), path.end());
  const std::wstring query = L"/__control/log?path=" + UrlEncode(widePath) +
                             L"&wait=" + std::to_wstring(count) +
                             L"&timeout_ms=" + std::to_wstring(timeoutMs);
  // The server holds the answer back while it waits: give the request that long too.
  const auto reply = HttpGet(port_, query, timeoutMs + 5000);
  if (!reply || reply->status != 200) return std::nullopt;
  // Counts in the body the server returned. That count may be below count if the server's own wait
  // ran out.
  return CountPathInLog(reply->body, path);
}

// Counts each "path" key whose string value equals path exactly. For example, in {"path":
// "/a"},{"path":"/b"},{"path" : "/a"} the path "/a" is counted 2 times.
int CountPathInLog(std::string_view logJson, std::string_view path) {
  // Tolerates any spacing around the colon; the server writes paths without escapes
  // for the ASCII paths tests ask about.
  static constexpr std::string_view kKey = "\"path\"";
  int count = 0;
  for (size_t at = logJson.find(kKey); at != std::string_view::npos;
       at = logJson.find(kKey, at + kKey.size())) {
    size_t i = at + kKey.size();
    while (i < logJson.size() && (logJson[i] == ' ' || logJson[i] == ':')) ++i;
    // A value that is not a string, such as null or a number, is skipped, and the search goes on
    // after the key.
    if (i >= logJson.size() || logJson[i] != '"') continue;
    const size_t end = logJson.find('"', i + 1);
    // An unterminated value at the end of the text is not counted.
    if (end != std::string_view::npos && logJson.substr(i + 1, end - i - 1) == path) ++count;
  }
  return count;
}

}  // namespace verev::driver
