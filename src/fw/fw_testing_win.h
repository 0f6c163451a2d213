// Helpers for Win32 tests of windows built on the framework: in-memory dialog
// templates, a message pump with a deadline and a message recorder.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fw/control_win.h"
#include "fw/dialog_win.h"
#include "fw/message_loop_win.h"
#include "fw/dialog_blueprint.h"

namespace verev::fw::testing {

// Control ids used by the templates below.
inline constexpr std::uint16_t kEditId = 200;
inline constexpr std::uint16_t kButtonId = 201;

// A popup dialog template (no DS_CENTER) with an edit control, an OK and a
// Cancel button and one more push button.
inline std::vector<std::uint8_t> SimpleTemplate(std::uint32_t extraStyle = 0) {
  DialogBlueprint layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle;
  layout.cx = 160;
  layout.cy = 80;
  layout.title = u"fw test";
  layout.items = {
      {WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 8, 8, 100, 12, kEditId, ControlClass::kEdit, {}, u""},
      {WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 8, 50, 40, 14, IDOK, ControlClass::kButton, {}, u"OK"},
      {WS_TABSTOP | BS_PUSHBUTTON, 0, 56, 50, 40, 14, IDCANCEL, ControlClass::kButton, {}, u"Cancel"},
      {WS_TABSTOP | BS_PUSHBUTTON, 0, 104, 50, 40, 14, kButtonId, ControlClass::kButton, {}, u"Other"},
  };
  return BuildDialogTemplate(layout);
}

// Pumps messages through the framework loop until `done` or the deadline.
// Returns whether `done` became true.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    MSG msg;
    if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return done();
      if (!MessageLoop::PreTranslate(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
      }
    } else {
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  return true;
}

// Handles messages that are still queued (posted during a test).
inline void PumpPending() {
  PumpUntil([] { return false; }, 50);
}

// A plain visible top-level window to act as an owner.
class OwnerWindow {
 public:
  explicit OwnerWindow(RECT r = {100, 100, 500, 400}, bool visible = true) {
    hwnd_ = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0),
                              r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
  }
  ~OwnerWindow() {
    if (::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
  }
  OwnerWindow(const OwnerWindow&) = delete;
  OwnerWindow& operator=(const OwnerWindow&) = delete;
  HWND get() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};

struct RecordedMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  bool operator==(const RecordedMessage&) const = default;
};

// The text of a window (up to 255 units).
inline std::wstring TextOf(HWND hwnd) {
  wchar_t buf[256] = {};
  ::GetWindowTextW(hwnd, buf, 256);
  return buf;
}

// A control that records its messages and can swallow one message kind.
class RecordingControl : public Control {
 public:
  std::vector<UINT> seen;
  std::vector<UINT> preTranslated;
  UINT swallow = 0;
  UINT swallowInPreTranslate = 0;
  int subclassedCalls = 0;

  bool PreTranslateMessage(MSG& msg) override {
    // Paint and timer messages come and go with the system; the tests post these.
    if (msg.message == WM_CHAR || msg.message == WM_KEYDOWN || msg.message == WM_APP + 5)
      preTranslated.push_back(msg.message);
    return msg.message == swallowInPreTranslate;
  }

 protected:
  void OnSubclassed() override { ++subclassedCalls; }
  bool OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result) override {
    seen.push_back(msg);
    if (msg != swallow) return false;
    result = 0;
    return true;
  }
};

// A modeless dialog that binds its edit and button and records the
// PreTranslateMessage calls it gets.
class BoundDialog : public Dialog {
 public:
  using Dialog::Dialog;
  RecordingControl edit;
  RecordingControl button;
  std::vector<RecordedMessage> preTranslated;
  UINT swallowKey = 0;  // WM_CHAR code swallowed by the dialog
  std::vector<std::string>* order = nullptr;
  std::string name = "dialog";
  int okCount = 0;
  int exchangeCount = 0;

  bool PreTranslateMessage(MSG& msg) override {
    preTranslated.push_back({msg.hwnd, msg.message, msg.wParam});
    if (order && (msg.message == WM_CHAR || msg.message == WM_APP + 5)) order->push_back(name);
    if (msg.message == WM_CHAR && msg.wParam == swallowKey) return true;
    return Dialog::PreTranslateMessage(msg);
  }

 protected:
  void DoDataExchange() override {
    ++exchangeCount;
    SubclassControl(kEditId, edit);
    SubclassControl(kButtonId, button);
  }
  void OnOK() override {
    ++okCount;
    Dialog::OnOK();
  }
};

}  // namespace verev::fw::testing
