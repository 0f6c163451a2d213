// Not a test: shows the skinned windows one after another so that a script can take
// screenshots of them. Run with --gtest_also_run_disabled_tests and the environment
// variable VEREV_SHOT_SYNC naming a folder: for scene N the program writes
// N.ready there and waits (up to 30 s) for N.done before going on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "skin/skin_message_box_win.h"
#include "skin/skin_showcase_testing_win.h"

namespace verev::skin {
namespace {

using namespace std::chrono_literals;

std::wstring SyncDir() {
  const wchar_t* dir = _wgetenv(L"VEREV_SHOT_SYNC");
  return dir ? dir : L"";
}

bool Exists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Tells the script that scene `n` is on screen and waits for its shot.
void AwaitShot(int n) {
  const std::wstring dir = SyncDir();
  const std::wstring ready = dir + L"\\" + std::to_wstring(n) + L".ready";
  const std::wstring done = dir + L"\\" + std::to_wstring(n) + L".done";
  HANDLE f = ::CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) ::CloseHandle(f);
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  while (!Exists(done) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
}

void HoverOver(HWND button) {
  RECT r{};
  ::GetWindowRect(button, &r);
  ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ::PostMessageW(button, WM_MOUSEMOVE, 0, MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2));
}

void ShowBox(int scene, const wchar_t* text, UINT type) {
  std::thread helper([&] {
    HWND box = nullptr;
    for (int i = 0; i < 500 && !box; ++i) {
      HWND found = ::FindWindowW(L"#32770", kPromptCaption);
      if (found && ::IsWindowVisible(found)) box = found;
      else std::this_thread::sleep_for(10ms);
    }
    if (!box) return;
    HoverOver(::GetDlgItem(box, 5000));
    std::this_thread::sleep_for(300ms);
    AwaitShot(scene);
    ::PostMessageW(box, WM_CLOSE, 0, 0);
  });
  SkinMessageBox(nullptr, text, kPromptCaption, type);
  helper.join();
}

TEST(Showcase, DISABLED_Screens) {
  ASSERT_FALSE(SyncDir().empty());
  ShowBox(1, L"当前已是最新版本！", 0);
  ShowBox(2, L"确定要清除浏览器缓存吗？\n清除后需要重新登录游戏。", 1);
  ShowBox(3, L"该账号已经登录，是否下载游戏大厅客户端？", 4);
  RunShowcaseDialog([](HWND dialog) {
    HoverOver(::GetDlgItem(dialog, kShowStart));
    std::this_thread::sleep_for(300ms);
    AwaitShot(4);
  });
}

}  // namespace
}  // namespace verev::skin
