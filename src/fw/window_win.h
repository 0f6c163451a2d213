// Base of every framework window: ties a C++ object to an HWND and routes the
// window's messages to virtual OnMessage through one trampoline.
#pragma once

#include <windows.h>

#include <exception>

namespace verev::fw {

class Window {
 public:
  Window() noexcept = default;
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND hwnd() const noexcept { return hwnd_; }
  explicit operator bool() const noexcept { return hwnd_ != nullptr; }

  // The framework object attached to `hwnd`, or nullptr. Only windows of this
  // process are ever attached.
  static Window* FromHandle(HWND hwnd) noexcept;

  // Attaches this object to an existing window and routes its messages here by
  // subclassing it. Fails when this object already has a window or the window
  // already has a framework object.
  bool Attach(HWND hwnd);
  // Stops routing and forgets the window without destroying it.
  HWND Detach() noexcept;

  // Destroys the window (if any); the object stays usable for a new window.
  void DestroyWindow() noexcept;

  // Called by the message loop for every queued message addressed to this window
  // or to a window below it, before translation and dispatch. Returning true
  // swallows the message.
  virtual bool PreTranslateMessage(MSG& msg);

  // Runs the default processing of the window for a message (the class's or the
  // subclassed window's original procedure). Call it only while handling a message
  // of this window (from OnMessage), as the subclass chain is tracked per call.
  LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

  // Sends a message to this window.
  LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const noexcept {
    return ::SendMessageW(hwnd_, msg, wp, lp);
  }

 protected:
  // Handles a message; return true (and set `result`) when handled, false to get
  // the default processing.
  virtual bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

  // Called after the last message (WM_NCDESTROY) once the object is detached.
  virtual void OnFinalMessage() {}

  // Messages of the framework's own (registered) kinds, and WM_WINDOWPOSCHANGING
  // (a dialog notes whether it placed itself), seen before OnMessage so that no
  // override can lose them. Return false to let OnMessage see them too.
  virtual bool OnFrameworkMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

  // Window procedure for classes registered by the framework: pass it as the
  // class's lpfnWndProc and pass the object as CreateWindowEx's lpParam.
  static LRESULT CALLBACK ClassWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

  // Binds the object to the window without subclassing (the class procedure is
  // already ClassWindowProc). Used at WM_NCCREATE.
  void BindToClassWindow(HWND hwnd);

  // One message through OnMessage with the exception barrier; the default
  // processing when unhandled.
  LRESULT Route(UINT msg, WPARAM wp, LPARAM lp);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp,
                                       UINT_PTR id, DWORD_PTR ref);
  void Forget() noexcept;

  HWND hwnd_ = nullptr;
  bool subclassed_ = false;
};

// An exception thrown inside a window procedure is caught at the trampoline and
// parked here for this thread; the framework's message loops end and rethrow it
// once control is back outside any Win32 callback.
bool HasPendingException() noexcept;
void RethrowPendingException();  // no-op when none is pending
void ParkException(std::exception_ptr e) noexcept;

}  // namespace verev::fw
