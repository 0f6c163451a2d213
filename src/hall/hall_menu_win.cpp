// The hall's commands: the title buttons, the system and tray menus, the tray
// icon's notifications, hiding and restoring, and the keys the keyboard hook
// hands over. The menus' items and the rules are in hall_menu.h / keyboard_hook.h.
#include "base/build_config.h"
#include "base/wide_win.h"
#include "hall/hall_window_win.h"
#include "protocol/hall_messages.h"
#include "hall/keyboard_hook.h"
#include "protocol/hotkey_win.h"
#include "hall/hotkey_settings_dialog_win.h"
#include "net/update_apply_win.h"
#include "services/cache_win.h"
#include "skin/skin_message_box_win.h"

namespace verev::hall {


namespace {

// The popup menu of `items`; empty when it could not be built.
fw::UniqueMenu BuildPopup(const std::vector<MenuItem>& items) {
  fw::UniqueMenu menu(::CreatePopupMenu());
  if (!menu) return menu;
  for (const MenuItem& item : items) {
    const BOOL added = item.separator
                           ? ::AppendMenuW(menu.get(), MF_SEPARATOR, 0, nullptr)
                           : ::AppendMenuW(menu.get(), MF_STRING, static_cast<UINT_PTR>(item.id), WidePtr(item.text));
    if (!added) return fw::UniqueMenu();
  }
  return menu;
}

bool IsShownWindow(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

}  // namespace

std::vector<MenuItem> HallWindow::MenuItems(MenuKind kind) const {
  const protocol::HotkeySetting boss = protocol::LoadBossKey();  // as stored now, even before a reload
  return BuildHallMenu(kind, protocol::FormatHotkey(boss.vk, boss.modifiers), build::kVersion);
}

bool HallWindow::OnTitleCommand(WPARAM wp) {
  if (HIWORD(wp) != BN_CLICKED) return false;
  switch (LOWORD(wp)) {
    case IDC_HALL_HIDE: HideOrRestore(); return true;
    case IDC_HALL_SOUND: muted_ = !muted_; return true;  // the relay shows it
    case IDC_HALL_MENU: ShowSystemMenu(); return true;
    default: return false;
  }
}

void HallWindow::ShowSystemMenu() {
  RECT button{};
  ::GetWindowRect(menuButton_.hwnd(), &button);
  const fw::UniqueMenu menu = BuildPopup(MenuItems(MenuKind::kSystem));
  if (!menu) return;
  const int id = ::TrackPopupMenu(menu.get(), TPM_RETURNCMD, button.left, button.bottom + 2, 0, hwnd(), nullptr);
  RunMenuCommand(MenuKind::kSystem, id);
}

void HallWindow::ShowTrayMenu() {
  ::SetForegroundWindow(hwnd());  // else the menu would not close on a click elsewhere
  POINT at{};
  ::GetCursorPos(&at);
  const fw::UniqueMenu menu = BuildPopup(MenuItems(MenuKind::kTray));
  if (!menu) return;
  const int id = ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at.x, at.y, 0,
                                  hwnd(), nullptr);
  RunMenuCommand(MenuKind::kTray, id);
}

void HallWindow::RunMenuCommand(MenuKind kind, int id) {
  switch (CommandFromId(kind, id)) {
    case MenuCommand::kRefresh:
      ::PostMessageW(hwnd(), WM_KEYDOWN, VK_F5, protocol::kSyntheticMarker);
      break;
    case MenuCommand::kHideOrRestore:
      HideOrRestore();
      break;
    case MenuCommand::kSettings: {
      settingsDialog_.emplace(hwnd());
      settingsDialog_->DoModal();
      settingsDialog_.reset();
      break;
    }
    case MenuCommand::kClearCache:
      services::RunClearCacheCommand();
      break;
    case MenuCommand::kQuit:
      ShutdownHall();
      break;
    case MenuCommand::kUpdate:
      RunUpdateCommand();
      break;
    case MenuCommand::kVersion:
    case MenuCommand::kNone:
      break;
  }
}

// A newer version is installed by a process of its own ("/update"), which
// replaces this executable; the hall with its game processes makes way for it.
void HallWindow::RunUpdateCommand() {
  if (extras_.checkForUpdate && extras_.checkForUpdate()) {
    net::StartUpdateProcess();
    ShutdownHall();
    return;
  }
  skin::SkinMessageBox(nullptr, reinterpret_cast<const wchar_t*>(kUpToDateText),
                       reinterpret_cast<const wchar_t*>(protocol::kHallCaption), 0);
}

void HallWindow::OnTrayNotify(LPARAM lp) {
  switch (DecideTrayNotify(lp)) {
    case TrayAction::kHideOrRestore: HideOrRestore(); break;
    case TrayAction::kPostTrayMenu: ::PostMessageW(hwnd(), protocol::WM_HALL_TRAYMENU, 0, 0); break;
    case TrayAction::kNone: break;
  }
}

void HallWindow::HideOrRestore() {
  if (!::IsWindowVisible(hwnd())) {
    ::ShowWindow(hwnd(), SW_RESTORE);
    BringHallToFront();
    return;
  }
  ::ShowWindow(hwnd(), SW_HIDE);  // the game frames are its children and go with it
  if (addAccountDialog_.hwnd()) ::ShowWindow(addAccountDialog_.hwnd(), SW_HIDE);
  if (notice_ && notice_->hwnd()) ::ShowWindow(notice_->hwnd(), SW_HIDE);
  // Unsaved changes of an open settings dialog are dropped, as with its cancel.
  if (settingsDialog_ && IsShownWindow(settingsDialog_->hwnd())) settingsDialog_->EndDialog(IDCANCEL);
}

void HallWindow::BringHallToFront() {
  // Another process owns the foreground: sharing its input state lets this
  // thread take the foreground from it.
  const DWORD self = ::GetCurrentThreadId();
  const DWORD front = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
  const bool attached = front && front != self && ::AttachThreadInput(self, front, TRUE);
  ::SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetWindowPos(hwnd(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetForegroundWindow(hwnd());
  if (attached) ::AttachThreadInput(self, front, FALSE);
}

// Runs inside the keyboard hook: it only decides, and the window work is done
// when the hall's loop gets to the posted action.
void HallWindow::OnHookKey(int code, unsigned message, int vk, int heldModifiers) {
  const size_t tabs = tabs_ ? tabs_->model().Count() : 0;
  const HookAction action = DecideHookKey(code, message, vk, heldModifiers, tabs, bossKey_, soundKey_);
  if (action != HookAction::kNone) ::PostMessageW(hwnd(), kHookActionMessage, static_cast<WPARAM>(action), 0);
}

void HallWindow::OnHookAction(WPARAM action) {
  switch (static_cast<HookAction>(action)) {
    case HookAction::kHideOrRestore: HideOrRestore(); break;
    case HookAction::kToggleMute: muted_ = !muted_; break;  // the relay passes it on
    case HookAction::kNone: break;
  }
}

}  // namespace verev::hall
