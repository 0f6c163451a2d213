// echo_window.exe: the other side of the window driver's own tests. It shows one window
// that writes every event a driver can cause into a read-only edit box (control 1002),
// one line each, so a test reads back exactly what arrived:
//   click ID                          a button's BN_CLICKED
//   copydata tag=N bytes=B text=T     WM_COPYDATA (answers B, the byte count it got)
//   msg 0xMSG w=W l=L                 a message in WM_USER..0xBFFF (WM_APP+1 answers 2*W)
//   syscommand 0xCMD l=L              WM_SYSCOMMAND (then handled as usual)
//   mouse X,Y                         left button down in the window's client area
//   key down|up vk=0xVK mods=M [injected]   from a WH_KEYBOARD_LL hook; VK generic
//                                     (VK_CONTROL, not VK_LCONTROL); M from GetKeyState
//                                     as verev stores modifiers (Alt 1, Ctrl 2, Shift 4)
//
// Command line: --title T (default "echo window"), --exit-code N (when the window
// closes), --owner HWND (created owned by it), --parent HWND (then made its child), or,
// without any window: --exit N (end at once with N), --sleep MS.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

constexpr int kOkButton = 1001;
constexpr int kLog = 1002;
constexpr int kSecondButton = 1003;

HWND g_log = nullptr;
HHOOK g_hook = nullptr;
std::wstring g_text;

void Record(const std::wstring& line) {
  g_text += line + L"\r\n";
  if (g_log != nullptr) SetWindowTextW(g_log, g_text.c_str());
}

std::wstring Hex(unsigned long value) {
  wchar_t buffer[16];
  swprintf(buffer, 16, L"0x%04lX", value);
  return buffer;
}

// Windows reports left/right modifier codes to the hook, Wine the generic ones.
DWORD GenericKey(DWORD vk) {
  if (vk >= VK_LSHIFT && vk <= VK_RMENU) return VK_SHIFT + (vk - VK_LSHIFT) / 2;
  return vk;
}

int CurrentModifiers() {
  int mods = 0;
  if (GetKeyState(VK_MENU) & 0x8000) mods |= 1;
  if (GetKeyState(VK_CONTROL) & 0x8000) mods |= 2;
  if (GetKeyState(VK_SHIFT) & 0x8000) mods |= 4;
  return mods;
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool up = wParam == WM_KEYUP || wParam == WM_SYSKEYUP;
    Record(std::wstring(L"key ") + (up ? L"up" : L"down") + L" vk=" + Hex(GenericKey(key->vkCode)) +
           L" mods=" + std::to_wstring(CurrentModifiers()) +
           ((key->flags & LLKHF_INJECTED) ? L" injected" : L""));
  }
  return CallNextHookEx(g_hook, code, wParam, lParam);
}

LRESULT OnCopyData(const COPYDATASTRUCT* data) {
  // Reads exactly cbData bytes: the sender decides whether a NUL is included.
  std::wstring text;
  if (data->lpData != nullptr) {
    text.assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    if (!text.empty() && text.back() == L'\0') text.pop_back();
  }
  Record(L"copydata tag=" + std::to_wstring(data->dwData) +
         L" bytes=" + std::to_wstring(data->cbData) + L" text=" + text);
  return static_cast<LRESULT>(data->cbData);
}

void CreateChildren(HWND window) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  CreateWindowExW(0, L"BUTTON", L"确定", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 100, 30,
                  window, reinterpret_cast<HMENU>(kOkButton), instance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"&Second", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 120, 10, 100,
                  30, window, reinterpret_cast<HMENU>(kSecondButton), instance, nullptr);
  g_log = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                          WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 10,
                          50, 360, 200, window, reinterpret_cast<HMENU>(kLog), instance, nullptr);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      CreateChildren(window);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Record(L"click " + std::to_wstring(LOWORD(wParam)));
      return 0;
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_SYSCOMMAND:
      Record(L"syscommand " + Hex(wParam & 0xFFF0) + L" l=" + std::to_wstring(lParam));
      break;
    case WM_LBUTTONDOWN:
      Record(L"mouse " + std::to_wstring(static_cast<short>(LOWORD(lParam))) + L"," +
             std::to_wstring(static_cast<short>(HIWORD(lParam))));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      if (message >= WM_USER && message <= 0xBFFF) {
        Record(L"msg " + Hex(message) + L" w=" + std::to_wstring(wParam) +
               L" l=" + std::to_wstring(lParam));
        return message == WM_APP + 1 ? static_cast<LRESULT>(wParam * 2) : 0;
      }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

struct Options {
  std::wstring title = L"echo window";
  HWND owner = nullptr;   // created owned by this window
  HWND parent = nullptr;  // made a child of this window (of another process) after creation
  int exitCode = 0;
  int exitNow = -1;
  int sleepMs = -1;
};

Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::wstring name = argv[i];
    const wchar_t* value = argv[i + 1];
    if (name == L"--title") options.title = value;
    if (name == L"--exit-code") options.exitCode = _wtoi(value);
    if (name == L"--exit") options.exitNow = _wtoi(value);
    if (name == L"--sleep") options.sleepMs = _wtoi(value);
    if (name == L"--owner") options.owner = reinterpret_cast<HWND>(wcstoul(value, nullptr, 0));
    if (name == L"--parent") options.parent = reinterpret_cast<HWND>(wcstoul(value, nullptr, 0));
  }
  return options;
}

int RunWindow(const Options& options) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = L"VerevEchoWindow";
  if (!RegisterClassW(&wc)) return 100;
  HWND window = CreateWindowExW(0, wc.lpszClassName, options.title.c_str(),
                                WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                                options.owner, nullptr, instance, nullptr);
  if (window == nullptr) return 101;
  if (options.parent != nullptr) {
    // As a game frame joins the hall: a child window of another process's window.
    SetWindowLongW(window, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS);
    if (!SetParent(window, options.parent)) return 102;
    SetWindowPos(window, nullptr, 5, 40, 200, 150, SWP_NOZORDER | SWP_FRAMECHANGED);
  }
  g_hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardHook, instance, 0);
  Record(g_hook != nullptr ? L"ready" : L"ready nohook");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (g_hook != nullptr) UnhookWindowsHookEx(g_hook);
  return options.exitCode;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Options options = ParseOptions(argc, argv);
  if (options.exitNow >= 0) return options.exitNow;
  if (options.sleepMs >= 0) {
    Sleep(static_cast<DWORD>(options.sleepMs));
    return 0;
  }
  return RunWindow(options);
}
