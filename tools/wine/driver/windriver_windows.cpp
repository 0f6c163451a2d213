// Finding, reading and messaging windows of any process.
#include <algorithm>

#include "windriver.h"

namespace verev::driver {

namespace {

// Limits how long a text read may block on a window that does not answer.
constexpr DWORD kReadTimeoutMs = 2000;

// The LPARAM carries the vector to fill. Returning TRUE keeps the enumeration going.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

// Ordinal comparison that ignores case, independent of the locale.
bool EqualsNoCase(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

// Drains only the calling thread's queue, so windows this thread owns keep working during waits.
void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Pumps and checks before testing the deadline, so done is always tried at least once. With
// timeoutMs 0, it is tried exactly once.
bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMs, DWORD pollMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    PumpMessages();
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    // Wakes early for sent messages too, so windows of this thread stay responsive.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, pollMs, QS_ALLINPUT);
  }
}

// Asks for the length, then the text, each under a time-out. A hung or vanished window yields an
// empty string, the same as a window with no text.
std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kReadTimeoutMs,
                           &length)) {
    return {};
  }
  // One extra unit leaves room for the terminator that WM_GETTEXT writes.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                           SMTO_ABORTIFHUNG, kReadTimeoutMs, &copied)) {
    return {};
  }
  // The text may change between the two messages, so the result is cut to the smaller of the two
  // counts.
  text.resize(std::min<size_t>(copied, length));
  return text;
}

std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  const int n = GetClassNameW(window, name, 256);
  return std::wstring(name, n > 0 ? n : 0);
}

DWORD WindowProcessId(HWND window) {
  DWORD pid = 0;
  if (!IsWindow(window)) return 0;
  GetWindowThreadProcessId(window, &pid);
  return pid;
}

// An empty or zero field in the query matches anything. The cheap checks run first, and the text
// is read only when a title filter is set, because reading it sends messages. The title must match
// exactly and with case; the class name ignores case.
bool Matches(HWND window, const WindowQuery& query) {
  if (query.visibleOnly && !IsWindowVisible(window)) return false;
  if (query.processId != 0 && WindowProcessId(window) != query.processId) return false;
  if (query.controlId != 0 && GetDlgCtrlID(window) != query.controlId) return false;
  if (!query.className.empty() && !EqualsNoCase(ClassName(window), query.className)) return false;
  if (query.title.empty() && query.titleContains.empty()) return true;
  const std::wstring text = WindowText(window);
  if (!query.title.empty() && text != query.title) return false;
  return query.titleContains.empty() || text.find(query.titleContains) != std::wstring::npos;
}

// Collects every handle first and filters afterwards, so the messages Matches sends do not run
// inside the EnumWindows callback. The results stay in enumeration order.
std::vector<HWND> FindTopWindows(const WindowQuery& query) {
  std::vector<HWND> all;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  std::vector<HWND> found;
  std::copy_if(all.begin(), all.end(), std::back_inserter(found),
               [&](HWND w) { return Matches(w, query); });
  return found;
}

HWND FindTopWindow(const WindowQuery& query) {
  const std::vector<HWND> found = FindTopWindows(query);
  return found.empty() ? nullptr : found.front();
}

HWND WaitForTopWindow(const WindowQuery& query, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopWindow(query)) != nullptr; }, timeoutMs);
  return found;
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
  return WaitUntil([&] { return !IsWindow(window); }, timeoutMs);
}

// EnumChildWindows returns every descendant, not just direct children.
std::vector<HWND> ChildWindows(HWND parent) {
  std::vector<HWND> all;
  if (IsWindow(parent)) EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

std::vector<HWND> DirectChildren(HWND parent) {
  std::vector<HWND> children;
  if (!IsWindow(parent)) return children;
  // Only immediate children, in the order GetWindow walks the siblings.
  for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    children.push_back(c);
  }
  return children;
}

HWND FindChild(HWND parent, const WindowQuery& query) {
  for (HWND child : ChildWindows(parent)) {
    if (Matches(child, query)) return child;
  }
  return nullptr;
}

// Control id 0 would mean "any" in WindowQuery and match the first child, so it gives null
// instead.
HWND ChildById(HWND parent, int controlId) {
  WindowQuery query;
  query.controlId = controlId;
  return controlId == 0 ? nullptr : FindChild(parent, query);
}

std::optional<WindowInfo> DescribeWindow(HWND window) {
  if (!IsWindow(window)) return std::nullopt;
  WindowInfo info;
  info.handle = window;
  info.title = WindowText(window);
  info.className = ClassName(window);
  GetWindowRect(window, &info.rect);
  GetClientRect(window, &info.clientRect);
  info.style = GetWindowLongW(window, GWL_STYLE);
  info.exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  HWND parent = GetAncestor(window, GA_PARENT);
  // Top-level windows report a null parent rather than the desktop window.
  info.parent = parent == GetDesktopWindow() ? nullptr : parent;
  info.owner = GetWindow(window, GW_OWNER);
  info.visible = IsWindowVisible(window) != FALSE;
  info.enabled = IsWindowEnabled(window) != FALSE;
  info.controlId = (info.style & WS_CHILD) ? GetDlgCtrlID(window) : 0;
  info.threadId = GetWindowThreadProcessId(window, &info.processId);
  return info;
}

// Turns a child window into an owned top-level window at the same screen position. The rectangle
// is taken before SetParent, which changes the window's coordinate frame. The old root becomes its
// owner, so it stays tied to its dialog. A window that is already top-level only gets restacked.
bool FloatOutOfParent(HWND window) {
  if (!IsWindow(window)) return false;
  const HWND parent = GetAncestor(window, GA_PARENT);
  if (parent != nullptr && parent != GetDesktopWindow()) {
    const HWND root = GetAncestor(window, GA_ROOT);
    RECT screen{};
    GetWindowRect(window, &screen);
    // A top-level window with WS_CHILD is not a thing Windows draws as one.
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    if (style & WS_CHILD) SetWindowLongW(window, GWL_STYLE, (style & ~WS_CHILD) | WS_POPUP);
    // SetParent returns the previous parent, so null here means the call failed.
    if (SetParent(window, nullptr) == nullptr) return false;
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(root));
    if (!SetWindowPos(window, HWND_NOTOPMOST, screen.left, screen.top, screen.right - screen.left,
                      screen.bottom - screen.top, SWP_NOACTIVATE)) {
      return false;
    }
  }
  // Wine keeps an owned window of another process above its owner only in its own
  // bookkeeping: the X window under a virtual desktop is restacked when the window
  // itself is brought to the top.
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE) != FALSE;
}

// Returns nullopt on failure or time-out, which keeps that apart from a genuine result of 0.
std::optional<LRESULT> Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                            DWORD timeoutMs) {
  DWORD_PTR result = 0;
  SetLastError(0);
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeoutMs,
                           &result)) {
    return std::nullopt;
  }
  return static_cast<LRESULT>(result);
}

bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return IsWindow(window) && PostMessageW(window, message, wParam, lParam) != FALSE;
}

// Copies the text into a writable buffer for lpData. cbData counts bytes: for example, "abc" with
// its terminator is 4 units, or 8 bytes. An empty text with no terminator sends null data and 0
// bytes.
std::optional<LRESULT> SendCopyData(HWND window, const CopyData& data, DWORD timeoutMs) {
  std::wstring buffer = data.text;
  const size_t units = buffer.size() + (data.withTerminator ? 1 : 0);
  COPYDATASTRUCT cds{};
  cds.dwData = data.tag;
  cds.cbData = static_cast<DWORD>(units * sizeof(wchar_t));
  cds.lpData = units == 0 ? nullptr : buffer.data();
  return Send(window, WM_COPYDATA, reinterpret_cast<WPARAM>(data.sender),
              reinterpret_cast<LPARAM>(&cds), timeoutMs);
}

// Doubles the buffer while the path fills it exactly, which is how GetModuleFileNameW reports a
// cut-off path. The result keeps the trailing separator: for example, "C:\\t\\vdrive.exe" gives
// "C:\\t\\". A path with no separator gives an empty string.
std::wstring ExeFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring BesideThisExe(std::wstring_view fileName) {
  return ExeFolder() + std::wstring(fileName);
}

}  // namespace verev::driver
