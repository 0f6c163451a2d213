/*
 * Registers one window class on first use and creates windows of it, passing this object as the
 * creation parameter. Create builds a CREATESTRUCTW, lets PreCreateWindow rewrite or cancel it,
 * then calls CreateWindowExW; if an exception is pending afterwards, any window made is destroyed
 * and the exception rethrown.
 */
#include "fw/frame_win.h"

#include "fw/message_loop_win.h"

namespace verev::fw {

const wchar_t* FrameWindow::FrameClassName() {
  // A function-local static, so the class is registered on the first call only and later calls
  // return the same name.
  static const wchar_t* const name = [] {
    const wchar_t* cls = L"verev.fw.Frame";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Window::ClassWindowProc;
    wc.hInstance = Instance();
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = cls;
    ::RegisterClassExW(&wc);
    return cls;
  }();
  return name;
}

FrameWindow::~FrameWindow() {
  if (hwnd()) ::DestroyWindow(hwnd());
}

bool FrameWindow::PreCreateWindow(CREATESTRUCTW&) { return true; }

bool FrameWindow::Create(const wchar_t* title, DWORD style, DWORD exStyle, const RECT& rect,
                         HWND parent, HMENU menu) {
  if (hwnd()) return false;
  CREATESTRUCTW cs{};
  cs.lpszName = title;
  cs.lpszClass = FrameClassName();
  cs.style = static_cast<LONG>(style);
  cs.dwExStyle = exStyle;
  cs.x = rect.left;
  cs.y = rect.top;
  // RECT{10, 20, 210, 170} gives cx 200 and cy 150.
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent;
  cs.hMenu = menu;
  cs.hInstance = Instance();
  cs.lpCreateParams = this;
  if (!PreCreateWindow(cs)) return false;
  HWND h = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                             cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, this);
  if (HasPendingException()) {
    if (hwnd()) ::DestroyWindow(hwnd());
    RethrowPendingException();
  }
  // A window refused in WM_CREATE leaves h as nullptr, so Create returns false.
  return h != nullptr && hwnd() == h;
}

bool FrameWindow::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void FrameWindow::OnFinalMessage() {
  if (endsMessageLoop_) ::PostQuitMessage(0);
}

}  // namespace verev::fw
