#include "fw/message_loop_win.h"

#include "fw/window_win.h"

namespace verev::fw {
namespace {

bool IsInputMessage(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

bool IsDialogWindow(HWND hwnd) {
  wchar_t cls[16] = {};
  return ::GetClassNameW(hwnd, cls, 16) > 0 && lstrcmpW(cls, L"#32770") == 0;
}

}  // namespace

HINSTANCE Instance() noexcept { return ::GetModuleHandleW(nullptr); }

bool MessageLoop::PreTranslate(MSG& msg) {
  if (!msg.hwnd) return false;
  // Ancestors may be destroyed by a PreTranslateMessage handler; each step
  // re-reads the parent of a window that is still alive.
  for (HWND h = msg.hwnd; h; h = ::GetParent(h)) {
    if (Window* w = Window::FromHandle(h)) {
      bool consumed = false;
      try {
        consumed = w->PreTranslateMessage(msg);
      } catch (...) {
        ParkException(std::current_exception());
        return true;
      }
      if (consumed) return true;
    }
    if (!::IsWindow(h)) return true;  // the target went away while being asked
  }
  if (!IsInputMessage(msg.message)) return false;
  // Dialogs without a framework object still get their key handling. Framework
  // dialogs had theirs in Dialog::PreTranslateMessage; one that declined
  // without calling it wants the message dispatched as it is. Only a dialog of
  // this thread: a window placed inside another process's dialog (SetParent
  // across processes) must not drive that dialog's keys.
  HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
  if (!root || Window::FromHandle(root)) return false;
  if (::GetWindowThreadProcessId(root, nullptr) != ::GetCurrentThreadId()) return false;
  return IsDialogWindow(root) && ::IsDialogMessageW(root, &msg);
}

bool MessageLoop::PumpOne(int& quitCode) {
  MSG msg{};
  BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    quitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
    return false;
  }
  if (!PreTranslate(msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  return true;
}

int MessageLoop::Run() {
  int code = 0;
  while (PumpOne(code)) {
    RethrowPendingException();
  }
  RethrowPendingException();
  return code;
}

}  // namespace verev::fw
