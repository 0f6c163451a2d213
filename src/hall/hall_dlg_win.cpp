/*
 * Runs the hall window: it starts the first game process, skins the title area and tab strip, and
 * turns messages from game processes, timers, the tray icon and the keyboard into tab, menu and
 * shutdown actions. OnMessage tries the private messages, then the mouse and frame handlers, then
 * the base dialog, and the first handler that returns true consumes the message. Keyboard and
 * close commands are filtered earlier, in PreTranslateMessage. Tab state lives in tabs_, created
 * in OnInitDialog, so most handlers check it for null. ShutdownHall ends the games, removes the
 * hook and the tray icon, and posts the quit message.
 */
#include "hall/hall_dlg_win.h"

#include <shellapi.h>

#include <utility>

#include "app/process_win.h"
#include "base/wide_win.h"
#include "fw/app_win.h"
#include "hall/hall_messages.h"
#include "hall/hall_requests.h"
#include "hall/hotkey_win.h"
#include "hall/keyboard_hook_win.h"
#include "skin/message_box_win.h"
#include "skin/skin_image_win.h"

namespace verev::hall {

// Set by the constructor and cleared only by the destructor of the same dialog, so an earlier
// dialog's end leaves a later dialog's pointer in place.
CTollane3Dlg* g_pHallDlg = nullptr;

namespace {

// Period of the mute relay timer; each tick posts the mute state to the frames again.
constexpr UINT kMuteRelayMs = 400;
// The same id is used for NIM_ADD and NIM_DELETE, so the delete finds the icon that was added.
constexpr UINT kTrayIconId = 1;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// One caption serves the title, the tray tip and the message boxes in this file.
const wchar_t* Caption() { return reinterpret_cast<const wchar_t*>(kHallCaption); }

fw::UniqueBitmap Skin(UINT id) { return skin::LoadSkinBitmap(fw::Instance(), id); }

// A null or destroyed handle counts as not shown.
bool IsShown(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

// EnumWindows callback. The pair holds the owner being looked for and a found flag, and returning
// FALSE stops the enumeration at the first visible window that owner owns.
BOOL CALLBACK FindShownOwned(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<std::pair<HWND, bool>*>(param);
  if (::GetWindow(window, GW_OWNER) == search->first && ::IsWindowVisible(window)) {
    search->second = true;
    return FALSE;
  }
  return TRUE;
}

// A game's login window is modal over the hall from another process: it disables
// the hall and enables it again when it ends. A game process that dies at its
// login never does, and the hall would stay dead to the player. Once such a
// process is gone and no window shown over the hall is left, enable it again.
void ReleaseOwnerLeftDisabled(HWND hall) {
  if (::IsWindowEnabled(hall)) return;
  std::pair<HWND, bool> search{hall, false};
  ::EnumWindows(FindShownOwned, reinterpret_cast<LPARAM>(&search));
  // Any visible owned window, such as the login of a game that is still alive, keeps the hall
  // disabled.
  if (!search.second) ::EnableWindow(hall, TRUE);
}

}  // namespace

CTollane3Dlg::CTollane3Dlg(std::wstring gameExe)
    : CDlgEx(IDD_HALL), gameExe_(std::move(gameExe)) {
  // Registers this dialog as the one global hall; a later construction replaces it.
  g_pHallDlg = this;
}

CTollane3Dlg::~CTollane3Dlg() {
  // Only the registered dialog clears the global and removes the hook; a dialog that was replaced
  // leaves both to the current one.
  if (g_pHallDlg != this) return;
  g_pHallDlg = nullptr;
  RemoveKeyboardHook();  // a hall that ended without ShutdownHall leaves no hook behind
}

// Binds the title controls to their wrapper members, which SkinAndControls then styles.
void CTollane3Dlg::DoDataExchange() {
  SubclassControl(IDC_HALL_HIDE, m_btnHide);
  SubclassControl(IDC_HALL_MENU, m_btnMenu);
  SubclassControl(IDC_HALL_SOUND, m_btnSound);
  SubclassControl(IDC_HALL_ADD_ACCOUNT, m_lblAddAccount);
}

// The order matters: the icon is loaded before AddTrayIcon can use it, and tabs_ must exist before
// SkinAndControls sets up its strip and before the first game process starts. The keys are loaded
// last, once the frames they are posted to can exist.
BOOL CTollane3Dlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  m_hIcon = ::LoadIconW(fw::Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
  InstallKeyboardHook();
  // GetVersionExW needs the size field set before the call.
  m_osvi.dwOSVersionInfoSize = sizeof(m_osvi);
  ::GetVersionExW(&m_osvi);
  // With no game executable given, the tab processes are started from this program's own path.
  tabs_ = std::make_unique<HallTabs>(hwnd(), gameExe_.empty() ? ExePath() : gameExe_);
  SkinAndControls();
  tabs_->StartTabProcess();
  ReloadHotkeys();
  return TRUE;
}

// The frames and the hall page learn of the change through posted messages, so they reload after
// this call returns.
void CTollane3Dlg::ReloadHotkeys() {
  m_keyBoss = LoadBossKey();
  m_keySwitch = LoadSwitchKey();
  if (tabs_) tabs_->PostToFrames(WM_GAME_RELOADKEYS, 0, 0);
  // The hall page handle may be null or already destroyed; IsWindow covers both cases.
  if (::IsWindow(m_hHallPageWnd)) ::PostMessageW(m_hHallPageWnd, WM_GAME_RELOADKEYS, 0, 0);
  m_keySound = LoadSoundKey();
}

void CTollane3Dlg::SkinAndControls() {
  const HWND h = hwnd();
  ::SetWindowLongPtrW(h, GWL_STYLE, ::GetWindowLongPtrW(h, GWL_STYLE) | WS_CLIPCHILDREN);
  SetTitleText(Caption());
  // Metrics for the base dialog's skinned frame: a 30-pixel title, a 4-pixel border, and window
  // buttons flush at the top right with no gap.
  m_nTitleHeight = 30;
  m_nBorder = 4;
  m_nBtnRight = 0;
  m_nBtnTop = 0;
  m_nBtnGap = 0;
  // The close and minimize strips are passed as raw pointers, so members hold them; the frame and
  // maximize/restore bitmaps go to SetSkin by value.
  closeStrip_ = Skin(IDP_BTN_CLOSE);
  minimizeStrip_ = Skin(IDP_BTN_MINIMIZE);
  SetSkin(closeStrip_.get(), minimizeStrip_.get(), Skin(IDP_FRAME_DARK), false, true,
          Skin(IDP_BTN_MAXIMIZE), Skin(IDP_BTN_RESTORE));
  m_bResizable = true;
  ::SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);

  hideStrip_ = Skin(IDP_BTN_ARROW);
  soundOnStrip_ = Skin(IDP_SOUND_ON);
  soundOffStrip_ = Skin(IDP_SOUND_OFF);
  menuStrip_ = Skin(IDP_BTN_MENU);
  m_btnHide.SetImageStrip(hideStrip_.get(), true);
  m_btnSound.SetImageStrip(soundOnStrip_.get(), true);
  m_btnMenu.SetImageStrip(menuStrip_.get(), true);
  m_btnMenu.m_crText = kWhite;

  m_lblAddAccount.m_crText = kWhite;
  m_lblAddAccount.m_bUnderline = true;
  m_lblAddAccount.m_bHandCursor = true;
  // SS_NOTIFY makes the static label send STN_CLICKED, which OnPrivateMessage turns into
  // OnAddAccountClicked.
  const HWND label = m_lblAddAccount.hwnd();
  ::SetWindowLongPtrW(label, GWL_STYLE, ::GetWindowLongPtrW(label, GWL_STYLE) | SS_NOTIFY);
  lockImage_ = Skin(IDP_LOCK);
  m_lblAddAccount.SetImageStrip(lockImage_.get());

  // The image lists copy the cells; the strips can go.
  tabs_->strip().Init(h, Skin(IDP_TAB).get(), Skin(IDP_TAB_CLOSE).get());
}

bool CTollane3Dlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (OnPrivateMessage(msg, wp, lp, result)) return true;
  if (OnMouseMessage(msg, wp, lp, result)) return true;
  if (OnFrameMessage(msg, wp, lp, result)) return true;
  return CDlgEx::OnMessage(msg, wp, lp, result);
}

bool CTollane3Dlg::OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Every case answers 0 except WM_COPYDATA.
  result = 0;
  switch (msg) {
    case WM_COPYDATA:
      // The answer goes back to the game that sent the record. Before tabs_ exists, every record
      // is refused with FALSE.
      result = tabs_ ? tabs_->OnCopyData(wp, reinterpret_cast<const COPYDATASTRUCT*>(lp)) : FALSE;
      return true;
    case WM_HALL_FRAMEREADY:
      OnFrameReady(reinterpret_cast<HWND>(wp), lp);
      return true;
    case WM_HALL_NEWLOGIN:
      OnNewLogin(wp);
      return true;
    case WM_HALL_RELOADKEYS:
      ReloadHotkeys();
      return true;
    case WM_HALL_TRAYNOTIFY:
      OnTrayNotify(lp);
      return true;
    case WM_HALL_TRAYMENU:
      ShowTrayMenu();
      return true;
    case WM_COMMAND:
      if (OnTitleCommand(wp)) return true;
      // Only a click on the add-account label is handled here. Other commands, and other
      // notifications from that label, go on to the base dialog.
      if (LOWORD(wp) != IDC_HALL_ADD_ACCOUNT || HIWORD(wp) != STN_CLICKED) return false;
      OnAddAccountClicked();
      return true;
    case WM_SYSCOMMAND: {
      // An abandoned login reaches the window itself, without the routing, when
      // a loop of the system (moving, sizing, a popup menu) dispatches it; it
      // must never turn into the player's close request and its question.
      if ((wp & 0xFFF0) != SC_CLOSE || lp != kSyntheticMarker) return false;
      // Rebuilt as a message so the same RouteSysClose used by PreTranslateMessage decides it.
      const MSG posted{hwnd(), msg, wp, lp, 0, {}};
      return RouteSysClose(posted);
    }
    case WM_TIMER:
      // Only this window's two timers are handled; any other id reaches the base dialog.
      if (wp == kMuteRelayTimer) OnMuteRelay();
      else if (wp == kProcessPollTimer) OnProcessPoll();
      else return false;
      return true;
    default:
      return false;
  }
}

// Kind 0 is a game frame that becomes a tab. Any other kind is the hall page, which is remembered
// but is not added as a tab.
void CTollane3Dlg::OnFrameReady(HWND frame, LPARAM kind) {
  if (!tabs_) return;
  // While no tab exists, a frame's arrival toggles maximize out of the 1×1 start, adds the tray
  // icon and starts the mute relay.
  if (tabs_->model().Empty()) {
    ToggleMaximize();
    AddTrayIcon();
    ::SetTimer(hwnd(), kMuteRelayTimer, kMuteRelayMs, nullptr);
  }
  if (kind != 0) {
    m_hHallPageWnd = frame;
    return;
  }
  tabs_->AddFrame(frame, m_hHallPageWnd);
}

void CTollane3Dlg::OnNewLogin(WPARAM wp) {
  // With no tabs_, DecideNewLogin is told there are 0 tabs.
  switch (DecideNewLogin(wp, tabs_ ? tabs_->model().Count() : 0)) {
    case NewLoginAction::kStartTab: tabs_->StartTabProcess(); break;
    case NewLoginAction::kTooManyTabs:
      skin::SkinMessageBox(nullptr, reinterpret_cast<const wchar_t*>(kTabLimitText), Caption(), MB_OK);
      break;
    case NewLoginAction::kNewHall: LaunchProcess(); break;
    case NewLoginAction::kNone: break;
  }
}

void CTollane3Dlg::OnAddAccountClicked() {
  // The drop-down is created on first use only; if creation fails, the click does nothing.
  if (!m_dlgAddAccount.hwnd() && !m_dlgAddAccount.Create(hwnd())) return;
  RECT label{};
  ::GetWindowRect(m_lblAddAccount.hwnd(), &label);
  m_dlgAddAccount.DropDownUnder(label);
}

// The state is posted on every tick, so a frame that appears later still receives it. The sound
// button's image is swapped only when the state differs from the one last shown.
void CTollane3Dlg::OnMuteRelay() {
  tabs_->PostToFrames(WM_GAME_MUTE, m_bMuted ? 1 : 0, 0);
  if (m_bMuted == shownMuted_) return;
  shownMuted_ = m_bMuted;
  m_btnSound.SetImageStrip(m_bMuted ? soundOffStrip_.get() : soundOnStrip_.get(), false);
  ::InvalidateRect(m_btnSound.hwnd(), nullptr, TRUE);
}

void CTollane3Dlg::OnProcessPoll() {
  // The only game never got as far as a frame: nothing is left to show.
  if (tabs_ && tabs_->PollProcesses()) {
    ShutdownHall();
    return;
  }
  // The hall's disabled state is checked only after a poll that reports ended processes.
  if (tabs_ && tabs_->TakeEndedProcesses()) ReleaseOwnerLeftDisabled(hwnd());
}

void CTollane3Dlg::ShowTabWindow(HWND h) {
  if (tabs_) tabs_->ShowTabWindow(h, m_hHallPageWnd);
}

// Does nothing while the hall is hidden or minimized. With two or more tabs and no hall page
// shown, the selection advances and the old and new tab rectangles are repainted. After the early
// checks, the selected tab's window is shown in every case.
void CTollane3Dlg::NextTab() {
  if (!tabs_ || tabs_->model().Empty() || !::IsWindowVisible(hwnd()) || ::IsIconic(hwnd())) return;
  TabModel& model = tabs_->model();
  if (model.Count() >= 2 && !HallPageVisible()) {
    // The old tab's rectangle is captured before AdvanceSelection changes the selection.
    const RECT before = [&] { const Rect r = TabRect(int(model.Selected())); return RECT{r.left, r.top, r.right, r.bottom}; }();
    model.AdvanceSelection();
    const Rect r = TabRect(int(model.Selected()));
    const RECT after{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(hwnd(), &before, TRUE);
    ::InvalidateRect(hwnd(), &after, TRUE);
  }
  tabs_->ShowSelected(m_hHallPageWnd);
}

// Out-of-range indexes are ignored. Closing the only tab means closing the hall, so it goes
// through OnCancel's quit question and not the tab's own question.
void CTollane3Dlg::CloseTab(size_t i) {
  if (!tabs_ || i >= tabs_->model().Count()) return;
  const auto invalidate = [this](const Rect& r) {
    const RECT rc{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(hwnd(), &rc, TRUE);
  };
  if (tabs_->model().Count() < 2) {
    // The close box is repainted and the hover is dropped before the quit question comes up.
    invalidate(CloseBoxRect(int(i)));
    tabs_->strip().ClearHover();
    OnCancel();
    return;
  }
  // The question is modal but has no owner, so the strip stays live under it:
  // the tab is found again by its frame once the player has answered.
  const Tab asked = tabs_->model().At(i);
  const std::wstring text = AsWide(CloseAccountPrompt(asked.record));
  const int answer = skin::SkinMessageBox(nullptr, text.c_str(), Caption(), MB_YESNO);
  // While the question was shown, the tab may have moved or closed. FindFrame gives its current
  // index, or nothing if it is gone.
  const auto now = tabs_->model().FindFrame(asked.frame);
  // A refusal, or a tab that has gone, closes nothing. A tab that is still present is repainted to
  // drop its hover look.
  if (answer != IDYES || !now) {
    if (now) invalidate(TabRect(int(*now)));
    tabs_->strip().ClearHover();
    return;
  }
  tabs_->CloseTab(*now, m_hHallPageWnd);
}

// The hall asks before quitting, and only a Yes answer shuts it down.
void CTollane3Dlg::OnCancel() {
  if (skin::SkinMessageBox(nullptr, reinterpret_cast<const wchar_t*>(kQuitPrompt), Caption(), MB_YESNO) ==
      IDYES)
    ShutdownHall();
}

// Ends the games before the hook and the tray icon are removed. It then posts WM_QUIT, so the
// message loop ends after this handler returns; the window is not destroyed here.
void CTollane3Dlg::ShutdownHall() {
  if (tabs_) tabs_->EndAllGames();
  RemoveKeyboardHook();
  DeleteTrayIcon();
  ::KillTimer(hwnd(), kMuteRelayTimer);
  ::PostQuitMessage(0);
}

void CTollane3Dlg::AddTrayIcon() {
  // Shell mouse events on the icon come back to this window as WM_HALL_TRAYNOTIFY, which
  // OnTrayNotify handles.
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd();
  nid.uID = kTrayIconId;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = WM_HALL_TRAYNOTIFY;
  nid.hIcon = m_hIcon;
  ::lstrcpynW(nid.szTip, Caption(), ARRAYSIZE(nid.szTip));
  // trayAdded_ records success, so DeleteTrayIcon deletes only an icon that exists and a second
  // delete does nothing.
  trayAdded_ = ::Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

void CTollane3Dlg::DeleteTrayIcon() {
  if (!trayAdded_) return;
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd();
  nid.uID = kTrayIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &nid);
  trayAdded_ = false;
}

bool CTollane3Dlg::HallPageVisible() const { return IsShown(m_hHallPageWnd); }

// Order: the switch key comes first. Escape and Space are then swallowed, so the dialog's own
// cancel and button-press handling never runs on them. Close commands are routed next, and
// forwarded keys go to a game before anything reaches the strip or the base dialog.
bool CTollane3Dlg::PreTranslateMessage(MSG& msg) {
  if (RouteSwitchKey(msg)) return true;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE)) return true;
  if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE && RouteSysClose(msg)) return true;
  if (ForwardKeyToPage(msg)) return true;
  // With no tabs, the hall restores itself here, and the message still continues down the chain.
  if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_RESTORE && tabs_ &&
      tabs_->model().Empty())
    ::ShowWindow(hwnd(), SW_RESTORE);
  // Every message not consumed above is relayed to the strip before the base dialog receives it.
  if (tabs_) tabs_->strip().RelayEvent(msg);
  return CDlgEx::PreTranslateMessage(msg);
}

bool CTollane3Dlg::RouteSwitchKey(const MSG& msg) {
  if (!IsSwitchKeyMessage(msg.message, msg.wParam, msg.lParam, m_keySwitch, HeldModifiers())) return false;
  NextTab();
  return true;
}

// Only closes aimed at the hall's own window are routed. The tests show a marked close with a
// frame present is consumed without quitting, while a plain close with no tab shuts the hall down.
bool CTollane3Dlg::RouteSysClose(const MSG& msg) {
  if (msg.hwnd != hwnd()) return false;
  switch (DecideSysClose(msg.lParam, tabs_ ? tabs_->model().Count() : 0)) {
    case SysCloseAction::kShutdown:
    case SysCloseAction::kQuitWithoutAsk:
      ShutdownHall();
      return true;
    case SysCloseAction::kIgnore:
      // In place of a question, an immediate poll notices a game that has just ended.
      OnProcessPoll();
      return true;
    case SysCloseAction::kDefault:
      // Returning false lets the close continue to the base dialog.
      return false;
  }
  return false;
}

// A forwarded key goes to the selected tab's frame if it is shown, or else to the hall page if
// that is shown. It is consumed even when neither is shown, so it never acts on the hall itself.
bool CTollane3Dlg::ForwardKeyToPage(const MSG& msg) const {
  if (!tabs_ || tabs_->model().Empty() || !IsForwardedKey(msg.message, msg.wParam, msg.lParam))
    return false;
  const HWND frame = tabs_->FrameOf(tabs_->model().Selected());
  if (IsShown(frame))
    ::PostMessageW(frame, msg.message, msg.wParam, msg.lParam);
  else if (HallPageVisible())
    ::PostMessageW(m_hHallPageWnd, msg.message, msg.wParam, msg.lParam);
  return true;
}

}  // namespace verev::hall
