// blit_window.exe W H: the reference of the hall's repaint benchmark. A top-level
// window of W x H pixels at the screen's top-left corner whose whole paint is one
// window-sized BitBlt from a bitmap made once; it erases nothing. A benchmark
// repaints it the way it repaints the hall, from another process, so that the two
// figures differ only in what the paint itself does. WM_CLOSE ends it.
#include <windows.h>

#include <cwchar>

namespace {

HDC g_source = nullptr;
int g_width = 0, g_height = 0;

LRESULT CALLBACK WindowProc(HWND self, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(self, &ps);
      BitBlt(dc, 0, 0, g_width, g_height, g_source, 0, 0, SRCCOPY);
      EndPaint(self, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(self, message, wp, lp);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  g_width = static_cast<int>(std::wcstol(argv[1], nullptr, 10));
  g_height = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  if (g_width <= 0 || g_height <= 0) return 2;
  HDC screen = GetDC(nullptr);
  g_source = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, g_width, g_height);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(g_source, bitmap);
  // Something to copy: bands of colour, so that the copy is not of a blank.
  for (int y = 0; y < g_height; y += 16) {
    RECT band{0, y, g_width, y + 16};
    HBRUSH brush = CreateSolidBrush(RGB(20 + y % 200, 40, 90));
    FillRect(g_source, &band, brush);
    DeleteObject(brush);
  }
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VerevBlitWindow";
  RegisterClassW(&wc);
  HWND self = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"blit reference", WS_POPUP, 0, 0, g_width,
                              g_height, nullptr, nullptr, wc.hInstance, nullptr);
  if (!self) return 1;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  SelectObject(g_source, old);
  DeleteObject(bitmap);
  DeleteDC(g_source);
  return 0;
}
