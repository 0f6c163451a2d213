// The hall's commands in this process: the real hall from its template, with
// echo_window.exe as its first game and, once announced, its one tab.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "base/wide_win.h"
#include "hall/hall_window_win.h"
#include "protocol/hall_messages.h"
#include "protocol/hotkey_win.h"
#include "hall/hotkey_settings_dialog_win.h"
#include "hall/hall_testing_win.h"
#include "windriver.h"

namespace verev::hall {
namespace {

using test_support::BesideThisProgram;

// What a popup menu of this thread showed, read by a thread timer from inside
// the menu's own loop, which it then ends.
std::vector<std::wstring> g_shownItems;
std::vector<UINT> g_shownIds;
RECT g_menuRect{};

void CALLBACK ReadMenuTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const HWND popup = ::FindWindowW(L"#32768", nullptr);
  if (!popup || !::IsWindowVisible(popup)) return;
  const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
  if (!menu) return;
  ::KillTimer(nullptr, id);
  ::GetWindowRect(popup, &g_menuRect);
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    wchar_t text[64] = {};
    ::GetMenuStringW(menu, UINT(i), text, 64, MF_BYPOSITION);
    g_shownItems.emplace_back(text);
    g_shownIds.push_back(::GetMenuItemID(menu, i));
  }
  ::EndMenu();
}

// Runs `open` (which shows a menu modally or posts the request for one) and
// answers the items the menu showed; empty when none came up within 3 s.
template <typename Open>
std::vector<std::wstring> ShownMenu(Open open, DWORD ms = 3000) {
  g_shownItems.clear();
  g_shownIds.clear();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ReadMenuTimer);
  open();
  driver::WaitUntil([] { return !g_shownItems.empty(); }, ms);
  ::KillTimer(nullptr, timer);
  return g_shownItems;
}

// Chooses the item `id` of the popup menu this thread shows as a player would,
// with the arrow keys and Enter (0: Esc, no choice), from a thread timer inside
// the menu's own loop. g_chosen tells whether the menu came up with that item.
UINT g_chooseId = 0;
bool g_chosen = false;

// The visible popup menu window of this thread, if any (a hidden one may linger).
BOOL CALLBACK FindShownMenuWindow(HWND h, LPARAM found) {
  wchar_t cls[16] = {};
  ::GetClassNameW(h, cls, 16);
  if (std::wstring(cls) != L"#32768" || !::IsWindowVisible(h)) return TRUE;
  *reinterpret_cast<HWND*>(found) = h;
  return FALSE;
}

void CALLBACK ChooseTimer(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND popup = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindShownMenuWindow, reinterpret_cast<LPARAM>(&popup));
  if (!popup) return;
  const auto menu = reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0));
  if (!menu) return;
  ::KillTimer(nullptr, timer);
  int downs = 0;
  bool found = false;
  for (int i = 0; i < ::GetMenuItemCount(menu) && !found && g_chooseId != 0; ++i) {
    if (::GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_SEPARATOR) continue;
    ++downs;
    found = ::GetMenuItemID(menu, i) == g_chooseId;
  }
  if (found) {
    for (int i = 0; i < downs; ++i) ::PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0x01500001);
    ::PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0x001C0001);
  } else {
    ::PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  }
  g_chosen = found || g_chooseId == 0;
}

// Runs `open`, which shows a menu modally, and chooses `id` from it.
template <typename Open>
bool ChooseFromMenu(Open open, UINT id) {
  g_chooseId = id;
  g_chosen = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ChooseTimer);
  open();
  ::KillTimer(nullptr, timer);
  return g_chosen;
}

std::vector<std::wstring> ExpectedItems(const std::wstring& last) {
  const protocol::HotkeySetting boss = protocol::LoadBossKey();
  return {L"刷新 (F5)", L"隐藏/恢复(" + AsWide(protocol::FormatHotkey(boss.vk, boss.modifiers)) + L")",
          L"清除缓存", L"", L"更新", L"设置...", last};
}

class HallMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dlg_.Create(nullptr));
    ASSERT_TRUE(dlg_.tabs());
    const auto pending = dlg_.tabs()->model().PendingProcesses();
    ASSERT_EQ(pending.size(), 1u);
    gamePid_ = pending[0];
    ASSERT_TRUE(driver::WaitUntil([&] { return (game_ = FindGame()) != nullptr; }, 5000));
  }
  void TearDown() override {
    fw::UniqueHandle h(::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, gamePid_));
    if (h) {
      ::TerminateProcess(h.get(), 0);
      ::WaitForSingleObject(h.get(), 5000);
    }
    dlg_.DestroyWindow();
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND FindGame() const {
    for (HWND h : driver::FindTopWindows({.processId = gamePid_, .visibleOnly = true})) return h;
    return nullptr;
  }
  void AddTab() {
    ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(game_), 0);
    ASSERT_EQ(dlg_.tabs()->model().Count(), 1u);
    ASSERT_TRUE(Visible());
    // The tab takes the foreground; a menu opened before that has come would be
    // closed by it.
    ASSERT_TRUE(driver::WaitUntil([&] { return ::GetForegroundWindow() == game_; }, 3000))
        << "the new tab did not take the foreground";
  }
  bool Visible() const { return ::IsWindowVisible(dlg_.hwnd()) != FALSE; }
  bool ChooseFromSystemMenu(UINT id) {
    return ChooseFromMenu([&] { Click(IDC_HALL_MENU); }, id);
  }
  // A right click on the tray icon posts the request for the menu; only that
  // message is handled here, so that what the command posts stays queued.
  bool ChooseFromTrayMenu(UINT id) {
    return ChooseFromMenu(
        [&] {
          ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_TRAYNOTIFY, 1, WM_RBUTTONUP);
          MSG request;
          if (::PeekMessageW(&request, dlg_.hwnd(), protocol::WM_HALL_TRAYMENU, protocol::WM_HALL_TRAYMENU, PM_REMOVE))
            ::DispatchMessageW(&request);
        },
        id);
  }
  void Click(int id) {
    ::SendMessageW(dlg_.hwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg_.hwnd(), id)));
  }
  // Pumps this thread's messages (the hook runs among them) until `done`.
  static bool Within(const std::function<bool()>& done, DWORD ms = 3000) { return driver::WaitUntil(done, ms); }

  HallWindow dlg_{BesideThisProgram(L"echo_window.exe")};
  DWORD gamePid_ = 0;
  HWND game_ = nullptr;
};

TEST_F(HallMenuTest, TheSystemMenuShowsItsItemsUnderTheButton) {
  AddTab();
  const auto items = ShownMenu([&] { Click(IDC_HALL_MENU); });
  EXPECT_EQ(items, ExpectedItems(L"版本号: 3.0.0.1"));
  ASSERT_EQ(g_shownIds.size(), 7u);
  EXPECT_EQ(g_shownIds[1], 2u);
  EXPECT_EQ(g_shownIds[5], 5u);
  RECT button{};
  ::GetWindowRect(::GetDlgItem(dlg_.hwnd(), IDC_HALL_MENU), &button);
  EXPECT_EQ(g_menuRect.left, button.left);
  EXPECT_EQ(g_menuRect.top, button.bottom + 2);
  EXPECT_TRUE(Visible());  // dismissed: nothing happened
}

TEST_F(HallMenuTest, ARightClickOnTheTrayIconShowsTheTrayMenu) {
  AddTab();
  const auto rightClick = [&] { ::PostMessageW(dlg_.hwnd(), protocol::WM_HALL_TRAYNOTIFY, 1, WM_RBUTTONUP); };
  auto items = ShownMenu(rightClick);
  // Should the tab's foreground still come late and close the menu, the icon is
  // right-clicked once more, as a player would.
  if (items.empty()) items = ShownMenu(rightClick);
  EXPECT_EQ(items, ExpectedItems(L"退出"));
  ASSERT_EQ(g_shownIds.size(), 7u);
  EXPECT_EQ(g_shownIds[6], 6u);
  // Other mouse messages on the icon show nothing.
  EXPECT_TRUE(ShownMenu([&] { ::PostMessageW(dlg_.hwnd(), protocol::WM_HALL_TRAYNOTIFY, 1, WM_RBUTTONDOWN); }, 500).empty());
}

TEST_F(HallMenuTest, TheHideButtonAndATrayLeftClickHideAndRestore) {
  AddTab();
  Click(IDC_HALL_HIDE);
  EXPECT_FALSE(Visible());
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_TRAYNOTIFY, 1, WM_LBUTTONDOWN);
  EXPECT_FALSE(Visible());
  ::SendMessageW(dlg_.hwnd(), protocol::WM_HALL_TRAYNOTIFY, 1, WM_LBUTTONUP);
  EXPECT_TRUE(Visible());
  EXPECT_FALSE(::IsIconic(dlg_.hwnd()));
  Click(IDC_HALL_HIDE);
  EXPECT_FALSE(Visible());
  Click(IDC_HALL_HIDE);
  EXPECT_TRUE(Visible());
}

TEST_F(HallMenuTest, TheSoundButtonTogglesTheMuteState) {
  AddTab();
  EXPECT_FALSE(dlg_.muted_);
  Click(IDC_HALL_SOUND);
  EXPECT_TRUE(dlg_.muted_);
  Click(IDC_HALL_SOUND);
  EXPECT_FALSE(dlg_.muted_);
}

TEST_F(HallMenuTest, MenuCommandsRefreshHideAndQuit) {
  AddTab();
  MSG m;
  while (::PeekMessageW(&m, dlg_.hwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
  ASSERT_TRUE(ChooseFromSystemMenu(1));
  ASSERT_TRUE(::PeekMessageW(&m, dlg_.hwnd(), WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(m.wParam, WPARAM(VK_F5));
  EXPECT_EQ(m.lParam, protocol::kSyntheticMarker);

  ASSERT_TRUE(ChooseFromTrayMenu(2));
  EXPECT_FALSE(Visible());
  ASSERT_TRUE(ChooseFromSystemMenu(2));
  EXPECT_TRUE(Visible());

  // The version line and no choice do nothing; "退出" belongs to the tray menu,
  // so its id, which the system menu never shows, does nothing there either.
  ASSERT_TRUE(ChooseFromSystemMenu(static_cast<UINT>(MenuCommand::kVersion)));
  ASSERT_TRUE(ChooseFromSystemMenu(0));
  dlg_.RunMenuCommand(MenuKind::kSystem, 6);
  EXPECT_FALSE(::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_TRUE(Visible());
  ASSERT_TRUE(ChooseFromTrayMenu(6));
  EXPECT_TRUE(::PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // no question asked
}

// Every text of this thread's visible dialog boxes other than the hall, read by a
// thread timer from inside a box's loop; the box is then closed unanswered.
HWND g_hallOfTest = nullptr;
std::wstring g_boxTexts;

BOOL CALLBACK CollectText(HWND child, LPARAM) {
  wchar_t text[128] = {};
  ::GetWindowTextW(child, text, 128);
  g_boxTexts += text;
  g_boxTexts += L"|";
  return TRUE;
}

BOOL CALLBACK ReadAndCloseBox(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  ::GetClassNameW(h, cls, 16);
  if (h == g_hallOfTest || !::IsWindowVisible(h) || std::wstring(cls) != L"#32770") return TRUE;
  ::EnumChildWindows(h, CollectText, 0);
  ::PostMessageW(h, WM_CLOSE, 0, 0);
  return TRUE;
}

void CALLBACK ReadBoxTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_boxTexts.empty()) ::EnumThreadWindows(::GetCurrentThreadId(), ReadAndCloseBox, 0);
}

TEST_F(HallMenuTest, ClearingTheCacheTellsThePlayerAtOnce) {
  AddTab();
  g_hallOfTest = dlg_.hwnd();
  g_boxTexts.clear();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, ReadBoxTimer);
  EXPECT_TRUE(ChooseFromTrayMenu(3));  // returns once the box has gone
  ::KillTimer(nullptr, timer);
  EXPECT_NE(g_boxTexts.find(L"缓存清除完毕！"), std::wstring::npos) << g_boxTexts;
  EXPECT_TRUE(Visible());
}

// Hides the hall from inside the settings dialog's loop, as the boss key does.
HallWindow* g_hideTarget = nullptr;
bool g_sawOpenDialog = false;
void CALLBACK HideTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const HotkeySettingsDialog* open = g_hideTarget->openSettingsDialog();
  if (!open || !open->hwnd() || !::IsWindowVisible(open->hwnd())) return;
  ::KillTimer(nullptr, id);
  g_sawOpenDialog = true;
  g_hideTarget->HideOrRestore();
}

TEST_F(HallMenuTest, HidingTheHallCancelsTheOpenSettingsDialog) {
  AddTab();
  g_hideTarget = &dlg_;
  g_sawOpenDialog = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, HideTimer);
  const DWORD start = ::GetTickCount();
  EXPECT_TRUE(ChooseFromSystemMenu(5));  // returns once the dialog has ended
  ::KillTimer(nullptr, timer);
  EXPECT_LT(::GetTickCount() - start, 5000u);
  EXPECT_TRUE(g_sawOpenDialog);
  EXPECT_EQ(dlg_.openSettingsDialog(), nullptr);
  EXPECT_FALSE(Visible());
}

// SendInput reaches the low-level hook, which runs on this thread while it pumps:
// the input is sent from another thread, since the system waits for the hook's
// thread to handle each event. So once the sender is done, the hook has acted.
// An F10 (or Alt) that reaches the hall after its hook has let it through puts
// the hall into keyboard menu mode, a loop of its own that would hold this thread;
// a thread timer ends it, as the player's next key would.
void CALLBACK EndMenuModeTimer(HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); }

bool SendKeyFromOtherThread(const driver::KeyChord& chord) {
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, EndMenuModeTimer);
  std::atomic<bool> done{false};
  bool sent = false;
  std::thread sender([&] {
    sent = driver::SendKey(chord);
    done = true;
  });
  driver::WaitUntil([&] { return done.load(); }, 5000);
  sender.join();
  driver::WaitUntil([] { return false; }, 150);  // the key-up reaches the hall's window too
  ::KillTimer(nullptr, timer);
  return sent;
}

TEST_F(HallMenuTest, TheBossKeyHidesAndRestoresOnceThereIsATab) {
  const protocol::HotkeySetting boss = protocol::LoadBossKey();
  ASSERT_GT(boss.vk, 0);
  const driver::KeyChord chord{WORD(boss.vk), boss.modifiers};
  ::ShowWindow(dlg_.hwnd(), SW_SHOW);
  ASSERT_TRUE(SendKeyFromOtherThread(chord));  // returns once the hook has handled it
  EXPECT_TRUE(Visible()) << "the boss key acted before the first tab";
  AddTab();
  ASSERT_TRUE(SendKeyFromOtherThread(chord));
  EXPECT_TRUE(Within([&] { return !Visible(); }));
  ASSERT_TRUE(SendKeyFromOtherThread(chord));
  EXPECT_TRUE(Within([&] { return Visible(); }));
}

TEST_F(HallMenuTest, TheSoundKeyTogglesTheMuteState) {
  const protocol::HotkeySetting sound = protocol::LoadSoundKey();
  ASSERT_GT(sound.vk, 0);
  const driver::KeyChord chord{WORD(sound.vk), sound.modifiers};
  ASSERT_TRUE(SendKeyFromOtherThread(chord));  // returns once the hook has handled it
  EXPECT_FALSE(dlg_.muted_) << "the sound key acted before the first tab";
  AddTab();
  ASSERT_TRUE(SendKeyFromOtherThread(chord));
  EXPECT_TRUE(Within([&] { return dlg_.muted_; }));
  ASSERT_TRUE(SendKeyFromOtherThread(chord));
  EXPECT_TRUE(Within([&] { return !dlg_.muted_; }));
  // The key alone, without its modifiers, is another combination.
  if (sound.modifiers != 0) {
    ASSERT_TRUE(SendKeyFromOtherThread({WORD(sound.vk), 0}));
    EXPECT_FALSE(dlg_.muted_);
  }
}

// The system removes a hook that answers slowly: the hook only decides, and the
// hall hides once its own loop gets the posted action.
TEST_F(HallMenuTest, TheBossKeyIsActedOnByTheHallsLoopNotInsideTheHook) {
  AddTab();
  const protocol::HotkeySetting boss = protocol::LoadBossKey();
  ASSERT_GT(boss.vk, 0);
  dlg_.OnHookKey(HC_ACTION, WM_KEYDOWN, boss.vk, boss.modifiers);
  EXPECT_TRUE(Visible());
  MSG posted{};
  EXPECT_TRUE(::PeekMessageW(&posted, dlg_.hwnd(), kHookActionMessage, kHookActionMessage, PM_NOREMOVE));
  EXPECT_TRUE(Within([&] { return !Visible(); }));
}

}  // namespace
}  // namespace verev::hall
