#include "fw/window_win.h"

#include <commctrl.h>

#include <mutex>
#include <unordered_map>
#include <utility>

namespace verev::fw {
namespace {

// HWND -> object. A map rather than window properties or user data: derived
// classes and foreign code stay free to use those, and a handle of another
// process can never resolve to an object here.
class WindowMap {
 public:
  bool Add(HWND hwnd, Window* w) {
    std::lock_guard lock(mutex_);
    return map_.emplace(hwnd, w).second;
  }
  void Remove(HWND hwnd, const Window* w) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(hwnd);
    if (it != map_.end() && it->second == w) map_.erase(it);
  }
  Window* Find(HWND hwnd) {
    std::lock_guard lock(mutex_);
    auto it = map_.find(hwnd);
    return it == map_.end() ? nullptr : it->second;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, Window*> map_;
};

// Process-wide on purpose: the system calls a window procedure with nothing but the
// HWND, and this is how it finds its object.
WindowMap& Map() {
  static WindowMap map;
  return map;
}

constexpr UINT_PTR kSubclassId = 0x76657276;  // any constant unique to us

// An exception caught inside a window procedure waits here, per thread, until the
// message loop rethrows it outside the system's callback, which carries no context.
thread_local std::exception_ptr t_pendingException;

}  // namespace

bool HasPendingException() noexcept { return static_cast<bool>(t_pendingException); }

void RethrowPendingException() {
  if (!t_pendingException) return;
  std::exception_ptr e = std::exchange(t_pendingException, nullptr);
  std::rethrow_exception(e);
}

void ParkException(std::exception_ptr e) noexcept {
  // The first one wins: later ones are usually consequences of the first.
  if (!t_pendingException) t_pendingException = std::move(e);
  // Wake the thread's loop even if the queue is otherwise empty.
  ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
}

Window::~Window() {
  // The window outlives the object only if a derived class forgot to destroy
  // it; then it must at least stop calling into freed memory.
  Detach();
}

Window* Window::FromHandle(HWND hwnd) noexcept {
  if (!hwnd) return nullptr;
  return Map().Find(hwnd);
}

bool Window::Attach(HWND hwnd) {
  if (hwnd_ || !hwnd || !::IsWindow(hwnd)) return false;
  if (!Map().Add(hwnd, this)) return false;
  if (!::SetWindowSubclass(hwnd, &Window::SubclassProc, kSubclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
    Map().Remove(hwnd, this);
    return false;
  }
  hwnd_ = hwnd;
  subclassed_ = true;
  return true;
}

HWND Window::Detach() noexcept {
  HWND h = hwnd_;
  if (!h) return nullptr;
  if (subclassed_) ::RemoveWindowSubclass(h, &Window::SubclassProc, kSubclassId);
  Forget();
  return h;
}

void Window::Forget() noexcept {
  if (hwnd_) Map().Remove(hwnd_, this);
  hwnd_ = nullptr;
  subclassed_ = false;
}

void Window::DestroyWindow() noexcept {
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool Window::PreTranslateMessage(MSG&) { return false; }

bool Window::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT Window::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
  if (subclassed_) return ::DefSubclassProc(hwnd_, msg, wp, lp);
  return ::DefWindowProcW(hwnd_, msg, wp, lp);
}

void Window::BindToClassWindow(HWND hwnd) {
  hwnd_ = hwnd;
  subclassed_ = false;
  Map().Add(hwnd, this);
}

LRESULT Window::Route(UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = hwnd_;
  LRESULT result = 0;
  bool handled = false;
  try {
    handled = (msg >= 0xC000 || msg == WM_WINDOWPOSCHANGING) && OnFrameworkMessage(msg, wp, lp, result);
    if (!handled) handled = OnMessage(msg, wp, lp, result);
  } catch (...) {
    ParkException(std::current_exception());
    handled = false;
  }
  if (!handled && hwnd_ == h && h) result = DefaultProc(msg, wp, lp);
  if (msg == WM_NCDESTROY && hwnd_ == h && h) {
    if (subclassed_) ::RemoveWindowSubclass(h, &Window::SubclassProc, kSubclassId);
    Forget();
    try {
      OnFinalMessage();
    } catch (...) {
      ParkException(std::current_exception());
    }
  }
  return result;
}

LRESULT CALLBACK Window::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                      DWORD_PTR ref) {
  auto* self = reinterpret_cast<Window*>(ref);
  if (!self || self->hwnd_ != hwnd) return ::DefSubclassProc(hwnd, msg, wp, lp);
  return self->Route(msg, wp, lp);
}

LRESULT CALLBACK Window::ClassWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* self = nullptr;
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
    self = static_cast<Window*>(cs->lpCreateParams);
    if (self && !self->hwnd_) self->BindToClassWindow(hwnd);
  } else {
    self = FromHandle(hwnd);
  }
  if (!self || self->hwnd_ != hwnd) return ::DefWindowProcW(hwnd, msg, wp, lp);
  return self->Route(msg, wp, lp);
}

}  // namespace verev::fw
