// Helpers shared by the browser tests that run under Wine: COM set-up, a message
// pump with a deadline, a plain container window and an HTTP listener on 127.0.0.1.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fw/com_win.h"

namespace verev::browser::testing {

// Pumps this thread's messages until `done` is true or `timeoutMs` passed.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left.count(), 20)), QS_ALLINPUT);
  }
}

inline void PumpFor(DWORD ms) {
  PumpUntil([] { return false; }, ms);
}

// A visible top-level window of a plain class to put the control in.
class PlainWindow {
 public:
  PlainWindow(int width, int height) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VerevBrowserTestHost";
    RegisterClassW(&wc);  // fails harmlessly when already registered
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"browser test", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                            10, 10, width, height, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~PlainWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
  }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND hwnd() const { return hwnd_; }
  RECT client() const {
    RECT rc{};
    GetClientRect(hwnd_, &rc);
    return rc;
  }

 private:
  HWND hwnd_ = nullptr;
};

// Accepts connections on 127.0.0.1, records each request's first line and answers
// a tiny page. With `listen` false it only reserves a port and closes it, so
// connections to that port are refused.
class LocalListener {
 public:
  explicit LocalListener(bool listen = true) {
    WSADATA data;
    wsaOk_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (socket_ == INVALID_SOCKET || ::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    int len = sizeof addr;
    getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    if (!listen) {
      closesocket(socket_);
      socket_ = INVALID_SOCKET;
      return;
    }
    if (::listen(socket_, 8) != 0) return;
    worker_ = std::thread([this] { Serve(); });
  }
  ~LocalListener() {
    stop_ = true;
    if (socket_ != INVALID_SOCKET) closesocket(socket_);  // wakes the blocked accept
    if (worker_.joinable()) worker_.join();
    if (wsaOk_) WSACleanup();
  }
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  int port() const { return port_; }
  std::wstring Url(const std::wstring& path) const {
    return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
  }
  int requests() const { return requests_.load(); }
  std::string firstRequestLine() const {
    return requests_.load() > 0 ? firstLine_ : std::string();
  }
  // How many requests asked for `path` (its query left out).
  int Requested(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) {
      const std::string target = "GET " + path;
      n += line.rfind(target, 0) == 0 && (line[target.size()] == ' ' || line[target.size()] == '?');
    }
    return n;
  }

 private:
  void Serve() {
    while (!stop_) {
      SOCKET client = accept(socket_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      char buffer[2048];
      const int got = recv(client, buffer, sizeof buffer - 1, 0);
      if (got > 0) {
        const std::string text(buffer, static_cast<size_t>(got));
        if (requests_.load() == 0) firstLine_ = text.substr(0, text.find("\r\n"));
        {
          std::lock_guard<std::mutex> lock(mutex_);
          lines_.push_back(text.substr(0, text.find("\r\n")));
        }
        ++requests_;
        const std::string body = "<html><body>hi</body></html>";
        const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body;
        send(client, answer.data(), static_cast<int>(answer.size()), 0);
      }
      closesocket(client);
    }
  }

  bool wsaOk_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::string firstLine_;  // written before requests_ is raised, read after
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread worker_;
};

}  // namespace verev::browser::testing
