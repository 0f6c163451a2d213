// HallWindow: the hall, the skinned top-level window that holds the game tabs.
// Its tabs are drawn into the title band and handled by the hall's own mouse and
// hit-test handlers (TabStripView); each tab is a frame window of another game
// process that places itself inside the hall (HallTabs).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fw/dialog_win.h"
#include "fw/handles_win.h"
#include "hall/hall_layout.h"
#include "hall/hall_menu.h"
#include "hall/hall_tabs_win.h"
#include "hall/hotkey_settings_dialog_win.h"
#include "hall/keyboard_hook_win.h"
#include "protocol/hotkey.h"
#include "hall/add_account_drop_down_win.h"
#include "net/notice_popup_win.h"
#include "res/resource.h"
#include "skin/image_button_win.h"
#include "skin/skinned_dialog_win.h"
#include "skin/skin_label_win.h"

namespace verev::hall {


// WM_TIMER id of the mute relay (every 400 ms).
inline constexpr UINT_PTR kMuteRelayTimer = 3;
// Posted by the keyboard hook to the hall: wParam a HookAction.
inline constexpr UINT kHookActionMessage = WM_APP + 1;

// What a hall shows besides its tabs. Both are optional (a test hall has neither).
struct HallExtras {
  // The platform's notice, created some seconds after the first tab appeared.
  std::optional<net::NoticeSetup> notice;
  // Before Windows Vista only: a hidden login window that loads the login page
  // ahead of time. The caller builds it (modeless, owned by the given hall),
  // since the hall knows no login window.
  std::function<std::unique_ptr<fw::Dialog>(HWND hall)> createPreload;
  // Whether a forced update check finds a newer version (the "更新" command);
  // empty means there never is an update.
  std::function<bool()> checkForUpdate;
  // Test builds only: the registered message kTestFaultMessageName makes the
  // hall throw from its handler, so that tests see what an exception escaping
  // the hall does to its games, its tray icon and the process.
  bool acceptTestFault = false;
};

inline constexpr wchar_t kTestFaultMessageName[] = L"verev.test.HallFault";

class HallWindow : public skin::SkinnedDialog {
 public:
  // gameExe: the program started for each tab; empty for this executable.
  explicit HallWindow(std::wstring gameExe = {}, HallExtras extras = {});
  ~HallWindow() override;

  const KeyboardHook& keyboardHook() const { return keyboardHook_; }
  // The hotkey settings dialog while the menu runs it; null otherwise.
  const HotkeySettingsDialog* openSettingsDialog() const {
    return settingsDialog_ ? &*settingsDialog_ : nullptr;
  }

  bool PreTranslateMessage(MSG& msg) override;

  // Shows tab frame h in the tab area and hides the other frames and the hall page.
  void ShowTabWindow(HWND h);
  // Closes tab i after asking the player.
  void CloseTab(size_t i);
  // The switch key: the next tab, or the selected one back over the hall page.
  void NextTab();
  // Ends every game process and the hall.
  void ShutdownHall();

  // Reads the boss, switch and sound keys again from the settings and asks every
  // frame and the hall page to read their own copies.
  void ReloadHotkeys();

  // Hides the hall with everything in it, or restores and raises it.
  void HideOrRestore();
  // Raises and activates the hall even when another process owns the foreground.
  void BringHallToFront();
  // One key event of the keyboard hook; `heldModifiers` as the hook tracks them.
  // It only decides, and posts what it decided to the hall (kHookActionMessage).
  void OnHookKey(int code, unsigned message, int vk, int heldModifiers);
  // The items the system or tray menu shows now.
  std::vector<MenuItem> MenuItems(MenuKind kind) const;
  // What choosing item `id` of that menu does (0: nothing chosen).
  void RunMenuCommand(MenuKind kind, int id);

  HallTabs* tabs() { return tabs_.get(); }
  HWND hallPage() const { return hallPageWindow_; }
  const protocol::HotkeySetting& switchKey() const { return switchKey_; }
  AddAccountDropDown& addAccountDialog() { return addAccountDialog_; }
  // The notice popup once timer 4 has created it; null before.
  const net::NoticePopup* notice() const { return notice_.get(); }
  // The hidden login page of older systems; null on Vista and later.
  const fw::Dialog* preload() const { return preload_.get(); }
  bool muted_ = false;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void DoDataExchange() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnHookAction(WPARAM action);
  void EndAbandoned();
  void SkinAndControls();
  bool OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool OnFrameworkMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  bool OnMouseMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  bool OnFrameMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
  void OnFrameReady(HWND frame, LPARAM kind);
  void OnNewLogin(WPARAM wp);
  void OnMuteRelay();
  void OnProcessPoll();
  void OnNoticeTimer();
  void CreatePreload();
  BOOL PaintBackground(HDC target);
  LRESULT HitTest(LPARAM screenPoint);
  void LayoutOnSize(int cx);
  bool EnforceMinimumSize(WINDOWPOS& pos) const;
  bool ForwardKeyToPage(const MSG& msg) const;
  bool RouteSysClose(const MSG& msg);
  bool RouteSwitchKey(const MSG& msg);
  void OnAddAccountClicked();
  void RunUpdateCommand();
  bool OnTitleCommand(WPARAM wp);
  void ShowSystemMenu();
  void ShowTrayMenu();
  void OnTrayNotify(LPARAM lp);
  void AddTrayIcon();
  void DeleteTrayIcon();
  void PaintIconic();
  bool HallPageVisible() const;
  POINT ClientPoint(LPARAM lp, bool screen) const;

  std::wstring gameExe_;
  std::unique_ptr<HallTabs> tabs_;
  HWND hallPageWindow_ = nullptr;
  HICON icon_ = nullptr;  // shared resource icon: never destroyed
  OSVERSIONINFOW osVersion_{};
  bool trayAdded_ = false;
  bool shutDown_ = false;  // ShutdownHall has run
  bool shownMuted_ = true;  // what the sound button shows: starts as "muted" so the first relay sets it
  TitleSizer titleSizer_;
  skin::ImageButton hideButton_;
  skin::ImageButton soundButton_;
  skin::ImageButton menuButton_;
  skin::SkinLabel addAccountLabel_;
  AddAccountDropDown addAccountDialog_;  // created on first use, owned by the hall
  // While the menu runs it; hiding the hall cancels it.
  std::optional<HotkeySettingsDialog> settingsDialog_;
  KeyboardHook keyboardHook_;
  HallExtras extras_;
  std::unique_ptr<net::NoticePopup> notice_;  // created by timer 4, kept until the hall ends
  std::unique_ptr<fw::Dialog> preload_;
  protocol::HotkeySetting bossKey_, switchKey_, soundKey_;  // none until loaded
  fw::UniqueBitmap hideStrip_, soundOnStrip_, soundOffStrip_, menuStrip_, lockImage_;
};

}  // namespace verev::hall
