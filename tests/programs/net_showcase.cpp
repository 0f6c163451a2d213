// Shows the notice popup or the client download dialog over a plain window
// standing in for the hall, for screenshots:
//   net_showcase.exe notice NOTICE-URL [seconds]
//   net_showcase.exe download UPDATE-CONFIG-URL CLIENT-NAME [seconds]
// Settings and downloads go to a folder of its own under %TEMP%.
#include <windows.h>

#include <shellapi.h>

#include <array>
#include <string>

#include "fw/message_loop_win.h"
#include "net/client_download_dialog_win.h"
#include "net/notice_popup_win.h"
#include "skin/gdiplus_win.h"

namespace {

std::wstring ShowcaseFolder() {
  wchar_t temp[MAX_PATH] = {};
  // GetTempPathW returns the path with a trailing backslash, so the folder name is appended
  // directly.
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"verev-showcase";
  // A failure because the folder already exists is ignored, so later runs reuse it.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void PumpFor(int seconds) {
  // As in the loop of login_showcase: the windowless timer's WM_TIMER, with a null hwnd, ends the
  // pump after `seconds` seconds.
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && !msg.hwnd) break;
    if (!verev::fw::MessageLoop::PreTranslate(msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  // Fewer than three arguments means no kind or no URL: exit status 2.
  if (!argv || argc < 3) return 2;
  const std::wstring kind = argv[1];
  verev::skin::GdiplusSession gdiplus;
  HWND hall = CreateWindowExW(0, L"STATIC", L"hall", WS_POPUP | WS_VISIBLE | SS_GRAYRECT, 100, 100, 700, 400,
                              nullptr, nullptr, instance, nullptr);
  const std::wstring folder = ShowcaseFolder();
  // Both setups get the same list of trusted domains, which names the local machine.
  const std::array<verev::u16, 3> trusted{u"127.0.0.1", u"localhost", u""};
  if (kind == L"notice") {
    verev::net::NoticeSetup setup;
    setup.noticeUrl = argv[2];
    setup.trustedDomains = trusted;
    setup.iniPath = folder + L"\\Statistic.ini";
    // The settings file is deleted first, so the popup never finds one left by an earlier run.
    DeleteFileW(setup.iniPath.c_str());
    setup.picturePath = folder + L"\\PopWnd.jpg";
    // 600000 ms is ten minutes, far longer than the default 5-second pump.
    setup.timings.visibleMs = 600000;
    verev::net::NoticePopup popup(setup);
    if (!popup.Open(hall)) return 1;
    PumpFor(argc > 3 ? _wtoi(argv[3]) : 5);
  } else if (kind == L"download" && argc > 3) {
    verev::net::ClientDownloadSetup setup;
    setup.updateConfigUrl = argv[2];
    setup.trustedDomains = trusted;
    setup.configFolder = folder;
    // The temp folder is given with a trailing backslash and the config folder without one.
    setup.tempFolder = folder + L"\\";
    verev::net::ClientDownloadDialog dialog(argv[3], hall, setup);
    if (!dialog.Create(hall)) return 1;
    ShowWindow(dialog.hwnd(), SW_SHOW);
    PumpFor(argc > 4 ? _wtoi(argv[4]) : 5);
  }
  DestroyWindow(hall);
  LocalFree(argv);
  return 0;
}
