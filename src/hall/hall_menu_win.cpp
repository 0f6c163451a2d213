// The hall's commands: the title buttons, the system and tray menus, the tray
// icon's notifications, hiding and restoring, and the keys the keyboard hook
// hands over. The menus' items and the rules are in hall_menu.h / hook_rules.h.
#include "base/build_config.h"
#include "base/wide_win.h"
#include "hall/hall_dlg_win.h"
#include "hall/hall_messages.h"
#include "hall/hook_rules.h"
#include "hall/hotkey_win.h"
#include "hall/setting_dlg_win.h"
#include "services/cache_win.h"

namespace verev::hall {

CSettingDlg* g_pOpenSettingDlg = nullptr;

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

// Sets the pointer the hide action looks at for as long as the dialog runs.
class OpenSettingScope {
 public:
  explicit OpenSettingScope(CSettingDlg& dialog) { g_pOpenSettingDlg = &dialog; }
  ~OpenSettingScope() { g_pOpenSettingDlg = nullptr; }
  OpenSettingScope(const OpenSettingScope&) = delete;
  OpenSettingScope& operator=(const OpenSettingScope&) = delete;
};

}  // namespace

std::vector<MenuItem> CTollane3Dlg::MenuItems(MenuKind kind) const {
  const HotkeySetting boss = LoadBossKey();  // as stored now, even before a reload
  return BuildHallMenu(kind, FormatHotkey(boss.vk, boss.modifiers), build::kVersion);
}

bool CTollane3Dlg::OnTitleCommand(WPARAM wp) {
  if (HIWORD(wp) != BN_CLICKED) return false;
  switch (LOWORD(wp)) {
    case IDC_HALL_HIDE: HideOrRestore(); return true;
    case IDC_HALL_SOUND: m_bMuted = !m_bMuted; return true;  // the relay shows it
    case IDC_HALL_MENU: ShowSystemMenu(); return true;
    default: return false;
  }
}

void CTollane3Dlg::ShowSystemMenu() {
  RECT button{};
  ::GetWindowRect(m_btnMenu.hwnd(), &button);
  const fw::UniqueMenu menu = BuildPopup(MenuItems(MenuKind::kSystem));
  if (!menu) return;
  const int id = ::TrackPopupMenu(menu.get(), TPM_RETURNCMD, button.left, button.bottom + 2, 0, hwnd(), nullptr);
  RunMenuCommand(MenuKind::kSystem, id);
}

void CTollane3Dlg::ShowTrayMenu() {
  ::SetForegroundWindow(hwnd());  // else the menu would not close on a click elsewhere
  POINT at{};
  ::GetCursorPos(&at);
  const fw::UniqueMenu menu = BuildPopup(MenuItems(MenuKind::kTray));
  if (!menu) return;
  const int id = ::TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at.x, at.y, 0,
                                  hwnd(), nullptr);
  RunMenuCommand(MenuKind::kTray, id);
}

void CTollane3Dlg::RunMenuCommand(MenuKind kind, int id) {
  switch (CommandFromId(kind, id)) {
    case MenuCommand::kRefresh:
      ::PostMessageW(hwnd(), WM_KEYDOWN, VK_F5, kSyntheticMarker);
      break;
    case MenuCommand::kHideOrRestore:
      HideOrRestore();
      break;
    case MenuCommand::kSettings: {
      CSettingDlg dialog(hwnd());
      OpenSettingScope open(dialog);
      dialog.DoModal();
      break;
    }
    case MenuCommand::kClearCache:
      services::RunClearCacheCommand();
      break;
    case MenuCommand::kQuit:
      ShutdownHall();
      break;
    case MenuCommand::kUpdate:  // the update from the menu is not part of this build yet
    case MenuCommand::kVersion:
    case MenuCommand::kNone:
      break;
  }
}

void CTollane3Dlg::OnTrayNotify(LPARAM lp) {
  switch (DecideTrayNotify(lp)) {
    case TrayAction::kHideOrRestore: HideOrRestore(); break;
    case TrayAction::kPostTrayMenu: ::PostMessageW(hwnd(), WM_HALL_TRAYMENU, 0, 0); break;
    case TrayAction::kNone: break;
  }
}

void CTollane3Dlg::HideOrRestore() {
  if (!::IsWindowVisible(hwnd())) {
    ::ShowWindow(hwnd(), SW_RESTORE);
    BringHallToFront();
    return;
  }
  ::ShowWindow(hwnd(), SW_HIDE);  // the game frames are its children and go with it
  if (m_dlgAddAccount.hwnd()) ::ShowWindow(m_dlgAddAccount.hwnd(), SW_HIDE);
  // Unsaved changes of an open settings dialog are dropped, as with its cancel.
  if (g_pOpenSettingDlg && IsShownWindow(g_pOpenSettingDlg->hwnd())) g_pOpenSettingDlg->EndDialog(IDCANCEL);
}

void CTollane3Dlg::BringHallToFront() {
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

void CTollane3Dlg::OnHookKey(int code, unsigned message, int vk, int heldModifiers) {
  const size_t tabs = tabs_ ? tabs_->model().Count() : 0;
  switch (DecideHookKey(code, message, vk, heldModifiers, tabs, m_keyBoss, m_keySound)) {
    case HookAction::kHideOrRestore: HideOrRestore(); break;
    case HookAction::kToggleMute: m_bMuted = !m_bMuted; break;  // the relay passes it on
    case HookAction::kNone: break;
  }
}

}  // namespace verev::hall
