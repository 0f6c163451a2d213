// fake_game_tab.exe: a stand-in game process for the hall's end-to-end tests. The
// hall starts it for each tab (platform.ini TestGameProgram) with the game tab's
// command line "\"exe\" /newgm /<hall> /<tab index>"; the test then tells it, by
// WM_COPYDATA, what a real game process would do next:
//   dwData 1, text R   send the account record R to the hall by WM_COPYDATA with
//                      this window in wParam; answers the hall's answer (1 / 0),
//                      or 2 when the hall did not answer
//   dwData 2, text K   announce the frame: post WM_HALL_FRAMEREADY (this window,
//                      lParam K) and make the hall this window's parent
//   dwData 4           the page has loaded: move into the hall's tab area and
//                      show itself, as a real frame does
//   dwData 5           screenshots only: leave the hall and float, top-most,
//                      exactly over its tab area. Wine does not draw a child
//                      window of another process, so a picture of a hall under
//                      Wine would show an empty tab area otherwise
//   dwData 3           give up the login: post WM_SYSCOMMAND / SC_CLOSE / 6173 to
//                      the hall and end with exit code 0
// What it sees is written into its hidden log box (control 1002), one line each:
//   shown qpc=N        the hall showed this frame (QueryPerformanceCounter value)
//   hidden             the hall hid it
//   mute W             WM_GAME_MUTE whose value differs from the last one
//   reloadkeys         WM_GAME_RELOADKEYS
//   key 0xVK l=L       a key message posted to it (the keys the hall forwards)
// Control 1001 (hidden) holds the command line as received; control 1003 (hidden)
// the number of WM_GAME_MUTE messages received, changed or not.
// Exit codes: 42 after WM_SYSCOMMAND / SC_CLOSE (the hall closing this game),
// 43 when the hall window is gone (checked every 800 ms, like a real frame).
// The window paints a plain page with the account it plays, so a screenshot of a
// hall full of these looks like a hall full of games.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/wide_win.h"
#include "protocol/account_record.h"

namespace {

constexpr UINT kFrameReady = WM_USER + 2;
constexpr UINT kGameMute = WM_USER + 5;
constexpr UINT kGameReloadKeys = WM_USER + 7;
constexpr LPARAM kMarker = 6173;
constexpr int kCommandLineId = 1001;
constexpr int kLogId = 1002;
constexpr int kMuteCountId = 1003;
constexpr UINT_PTR kHallWatchTimer = 2;
constexpr int kClosedByHall = 42;
constexpr int kHallGone = 43;

HWND g_hall = nullptr;
int g_tabIndex = -1;
HWND g_log = nullptr;
std::wstring g_logText;
std::wstring g_record;
int g_lastMute = -1;
int g_muteMessages = 0;
HWND g_muteCount = nullptr;

void Log(const std::wstring& line) {
  g_logText += line + L"\r\n";
  if (g_log) SetWindowTextW(g_log, g_logText.c_str());
}

std::wstring Hex(unsigned long value) {
  wchar_t buffer[16];
  swprintf(buffer, 16, L"0x%02lX", value);
  return buffer;
}

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

void ReadCommandLine() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv) return;
  if (argc >= 4 && lstrcmpiW(argv[1], L"/newgm") == 0) {
    g_hall = reinterpret_cast<HWND>(static_cast<intptr_t>(wcstoll(argv[2] + 1, nullptr, 10)));
    g_tabIndex = static_cast<int>(wcstol(argv[3] + 1, nullptr, 10));
  }
  LocalFree(argv);
}

LRESULT SendRecord(HWND self, const std::wstring& record) {
  g_record = record;
  std::vector<std::uint8_t> bytes = verev::protocol::AccountRecordBytes(verev::AsU16(record));
  COPYDATASTRUCT data{};
  data.cbData = static_cast<DWORD>(bytes.size());
  data.lpData = bytes.data();
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(g_hall, WM_COPYDATA, reinterpret_cast<WPARAM>(self), reinterpret_cast<LPARAM>(&data),
                           SMTO_ABORTIFHUNG, 5000, &answer))
    return 2;
  return answer ? 1 : 0;
}

LRESULT OnCommand(HWND self, const COPYDATASTRUCT* data) {
  std::wstring text;
  if (data->lpData) text.assign(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
  while (!text.empty() && text.back() == L'\0') text.pop_back();
  switch (data->dwData) {
    case 1:
      return SendRecord(self, text);
    case 2: {
      PostMessageW(g_hall, kFrameReady, reinterpret_cast<WPARAM>(self), text == L"1" ? 1 : 0);
      SetParent(self, g_hall);
      return 1;
    }
    case 4: {
      RECT hall{};
      GetClientRect(g_hall, &hall);
      MoveWindow(self, 4, 30, hall.right - 8, hall.bottom - 34, FALSE);
      ShowWindow(self, SW_SHOW);
      return 1;
    }
    case 5: {
      RECT hall{};
      GetClientRect(g_hall, &hall);
      POINT origin{4, 30};
      ClientToScreen(g_hall, &origin);
      SetParent(self, nullptr);
      SetWindowPos(self, HWND_TOPMOST, origin.x, origin.y, hall.right - 8, hall.bottom - 34,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
      InvalidateRect(self, nullptr, TRUE);
      return 1;
    }
    case 3:
      PostMessageW(g_hall, WM_SYSCOMMAND, SC_CLOSE, kMarker);
      PostQuitMessage(0);
      return 1;
    default:
      return 0;
  }
}

void Paint(HWND self) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(self, &ps);
  RECT rc;
  GetClientRect(self, &rc);
  // A dusk sky in bands, darker towards the top.
  const int bands = 32;
  for (int i = 0; i < bands; ++i) {
    RECT band{rc.left, rc.top + (rc.bottom - rc.top) * i / bands, rc.right,
              rc.top + (rc.bottom - rc.top) * (i + 1) / bands};
    HBRUSH brush = CreateSolidBrush(RGB(18 + i * 3, 28 + i * 3, 58 + i * 4));
    FillRect(dc, &band, brush);
    DeleteObject(brush);
  }
  SetBkMode(dc, TRANSPARENT);
  HFONT title = CreateFontW(-54, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, ANTIALIASED_QUALITY,
                            0, L"Georgia");
  HFONT body = CreateFontW(-18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                           ANTIALIASED_QUALITY, 0, L"SimSun");
  HGDIOBJ old = SelectObject(dc, title);
  SetTextColor(dc, RGB(236, 200, 120));
  RECT t{rc.left, rc.top + (rc.bottom - rc.top) / 3, rc.right, rc.bottom};
  DrawTextW(dc, L"Caldrevan", -1, &t, DT_CENTER | DT_SINGLELINE | DT_TOP);
  SelectObject(dc, body);
  SetTextColor(dc, RGB(220, 226, 240));
  t.top += 80;
  const std::wstring line = g_record.empty() ? L"正在进入游戏…" : L"当前账号：" + g_record;
  DrawTextW(dc, line.c_str(), -1, &t, DT_CENTER | DT_SINGLELINE | DT_TOP);
  SelectObject(dc, old);
  DeleteObject(title);
  DeleteObject(body);
  EndPaint(self, &ps);
}

LRESULT CALLBACK WindowProc(HWND self, UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_COPYDATA:
      return OnCommand(self, reinterpret_cast<const COPYDATASTRUCT*>(lp));
    case WM_SHOWWINDOW:
      Log(wp ? L"shown qpc=" + std::to_wstring(Now()) : std::wstring(L"hidden"));
      break;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) {
        PostQuitMessage(kClosedByHall);
        return 0;
      }
      break;
    case kGameMute:
      if (static_cast<int>(wp) != g_lastMute) Log(L"mute " + std::to_wstring(wp));
      g_lastMute = static_cast<int>(wp);
      if (g_muteCount) SetWindowTextW(g_muteCount, std::to_wstring(++g_muteMessages).c_str());
      return 0;
    case kGameReloadKeys:
      Log(L"reloadkeys");
      return 0;
    case WM_KEYDOWN:
    case WM_CHAR:
      Log(L"key " + Hex(static_cast<unsigned long>(wp)) + L" l=" + std::to_wstring(lp));
      return 0;
    case WM_TIMER:
      if (wp == kHallWatchTimer && !IsWindow(g_hall)) PostQuitMessage(kHallGone);
      return 0;
    case WM_PAINT:
      Paint(self);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return DefWindowProcW(self, message, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  ReadCommandLine();
  WNDCLASSW wc{};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"VerevFakeGameTab";
  RegisterClassW(&wc);
  const std::wstring title = L"fake game tab " + std::to_wstring(g_tabIndex);
  HWND self = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, title.c_str(), WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                              200, 150, nullptr, nullptr, instance, nullptr);
  if (!self) return 1;
  CreateWindowExW(0, L"STATIC", GetCommandLineW(), WS_CHILD, 0, 0, 10, 10, self,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kCommandLineId)), instance, nullptr);
  // A static, not an edit box: Wine's edit box lays out all its text again on
  // every change, and after a thousand tab switches each line took a third of a
  // second, during which the hall waited for this process.
  g_log = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, self,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLogId)), instance, nullptr);
  g_muteCount = CreateWindowExW(0, L"STATIC", L"0", WS_CHILD, 0, 0, 10, 10, self,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMuteCountId)), instance, nullptr);
  SetTimer(self, kHallWatchTimer, 800, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  const int code = static_cast<int>(msg.wParam);
  if (IsWindow(self)) DestroyWindow(self);
  return code;
}
