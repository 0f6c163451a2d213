#include "hall/hall_window_win.h"

#include <shellapi.h>

#include <stdexcept>
#include <utility>

#include "fw/process_win.h"
#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "protocol/hall_messages.h"
#include "hall/hall_requests.h"
#include "protocol/hotkey_win.h"
#include "hall/keyboard_hook_win.h"
#include "skin/skin_message_box_win.h"
#include "skin/skin_image_win.h"

#ifdef VEREV_TEST_HOOKS
#include "fw/gui_objects_win.h"
#include "hall/hall_test_seam.h"
#endif

namespace verev::hall {


namespace {

constexpr UINT kMuteRelayMs = 400;
constexpr UINT kTrayIconId = 1;
constexpr COLORREF kWhite = RGB(255, 255, 255);

const wchar_t* Caption() { return reinterpret_cast<const wchar_t*>(protocol::kHallCaption); }

fw::UniqueBitmap Skin(UINT id) { return skin::LoadSkinBitmap(fw::Instance(), id); }

bool IsShown(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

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
  if (!search.second) ::EnableWindow(hall, TRUE);
}

}  // namespace

HallWindow::HallWindow(std::wstring gameExe, HallExtras extras)
    : SkinnedDialog(IDD_HALL),
      gameExe_(std::move(gameExe)),
      keyboardHook_([this](int code, unsigned message, int vk, int held) { OnHookKey(code, message, vk, held); }),
      extras_(std::move(extras)) {}

// Left without ShutdownHall (an exception is on its way out), the hall still
// ends its games and takes its tray icon away. The hook goes with keyboardHook_.
HallWindow::~HallWindow() { EndAbandoned(); }

// Before the hall's window goes, while the game frames inside it still exist
// and can be let out and closed.
void HallWindow::EndAbandoned() {
  if (shutDown_) return;
  shutDown_ = true;
  if (tabs_) tabs_->EndAllGames();
  DeleteTrayIcon();
}

void HallWindow::DoDataExchange() {
  SubclassControl(IDC_HALL_HIDE, hideButton_);
  SubclassControl(IDC_HALL_MENU, menuButton_);
  SubclassControl(IDC_HALL_SOUND, soundButton_);
  SubclassControl(IDC_HALL_ADD_ACCOUNT, addAccountLabel_);
}

BOOL HallWindow::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  icon_ = ::LoadIconW(fw::Instance(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  Send(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  Send(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  keyboardHook_.Install();
  osVersion_.dwOSVersionInfoSize = sizeof(osVersion_);
  ::GetVersionExW(&osVersion_);
  tabs_ = std::make_unique<HallTabs>(hwnd(), gameExe_.empty() ? ExePath() : gameExe_);
  SkinAndControls();
  if (!tabs_->StartTabProcess()) {
    // Without its first game the hall would wait, unseen, for a tab that never
    // comes, with its keyboard hook in place.
    ShutdownHall();
    return TRUE;
  }
  ReloadHotkeys();
  if (osVersion_.dwMajorVersion < 6) CreatePreload();
  return TRUE;
}

// At the screen's top-left corner in 1 x 1 pixels, where its page loads unseen.
void HallWindow::CreatePreload() {
  if (!extras_.createPreload) return;
  preload_ = extras_.createPreload(hwnd());
  if (preload_ && preload_->hwnd()) {
    ::SetWindowPos(preload_->hwnd(), nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void HallWindow::OnNoticeTimer() {
  ::KillTimer(hwnd(), net::kHallNoticeTimer);
  if (notice_ || !extras_.notice) return;
  notice_ = std::make_unique<net::NoticePopup>(*extras_.notice);
  notice_->Open(hwnd());
}

void HallWindow::ReloadHotkeys() {
  bossKey_ = protocol::LoadBossKey();
  switchKey_ = protocol::LoadSwitchKey();
  if (tabs_) tabs_->PostToFrames(protocol::WM_GAME_RELOADKEYS, 0, 0);
  if (::IsWindow(hallPageWindow_)) ::PostMessageW(hallPageWindow_, protocol::WM_GAME_RELOADKEYS, 0, 0);
  soundKey_ = protocol::LoadSoundKey();
}

void HallWindow::SkinAndControls() {
  const HWND h = hwnd();
  ::SetWindowLongPtrW(h, GWL_STYLE, ::GetWindowLongPtrW(h, GWL_STYLE) | WS_CLIPCHILDREN);
  SetTitleText(Caption());
  skin::SkinnedFrameStyle style = skin::TitledFrameStyle();
  style.resizable = true;
  ApplySkin(style, {.background = Skin(IDP_FRAME_DARK),
                    .close = Skin(IDP_BTN_CLOSE),
                    .minimize = Skin(IDP_BTN_MINIMIZE),
                    .maximize = Skin(IDP_BTN_MAXIMIZE),
                    .restore = Skin(IDP_BTN_RESTORE)});
  ::SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);

  hideStrip_ = Skin(IDP_BTN_ARROW);
  soundOnStrip_ = Skin(IDP_SOUND_ON);
  soundOffStrip_ = Skin(IDP_SOUND_OFF);
  menuStrip_ = Skin(IDP_BTN_MENU);
  hideButton_.SetImageStrip(hideStrip_.get(), true);
  soundButton_.SetImageStrip(soundOnStrip_.get(), true);
  menuButton_.SetImageStrip(menuStrip_.get(), true);
  menuButton_.textColor_ = kWhite;

  addAccountLabel_.textColor_ = kWhite;
  addAccountLabel_.underline_ = true;
  addAccountLabel_.handCursor_ = true;
  const HWND label = addAccountLabel_.hwnd();
  ::SetWindowLongPtrW(label, GWL_STYLE, ::GetWindowLongPtrW(label, GWL_STYLE) | SS_NOTIFY);
  lockImage_ = Skin(IDP_LOCK);
  addAccountLabel_.SetImageStrip(lockImage_.get());

  // The image lists copy the cells; the strips can go.
  tabs_->strip().Init(h, Skin(IDP_TAB).get(), Skin(IDP_TAB_CLOSE).get());
}

bool HallWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (OnPrivateMessage(msg, wp, lp, result)) return true;
  if (OnMouseMessage(msg, wp, lp, result)) return true;
  if (OnFrameMessage(msg, wp, lp, result)) return true;
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

bool HallWindow::OnFrameworkMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (extras_.acceptTestFault && msg == ::RegisterWindowMessageW(kTestFaultMessageName))
    throw std::runtime_error("test fault in the hall");
  return SkinnedDialog::OnFrameworkMessage(msg, wp, lp, result);
}

bool HallWindow::OnPrivateMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  result = 0;
  switch (msg) {
    case WM_COPYDATA:
      result = tabs_ ? tabs_->OnCopyData(wp, reinterpret_cast<const COPYDATASTRUCT*>(lp)) : FALSE;
      return true;
    case protocol::WM_HALL_FRAMEREADY:
      OnFrameReady(reinterpret_cast<HWND>(wp), lp);
      return true;
    case protocol::WM_HALL_NEWLOGIN:
      OnNewLogin(wp);
      return true;
    case protocol::WM_HALL_RELOADKEYS:
      ReloadHotkeys();
      return true;
    case protocol::WM_HALL_TRAYNOTIFY:
      OnTrayNotify(lp);
      return true;
    case protocol::WM_HALL_TRAYMENU:
      ShowTrayMenu();
      return true;
    case kHookActionMessage:
      OnHookAction(wp);
      return true;
    case WM_DESTROY:
      EndAbandoned();
      return false;
#ifdef VEREV_TEST_HOOKS
    case test_seam::kWmGuiObjects: {
      if (wp != 0) {
        result = static_cast<LRESULT>(fw::CountGdiObjectsOfType(static_cast<unsigned long>(wp)));
        return true;
      }
      const fw::GuiObjectCounts counts = fw::CountGuiObjects();
      result = static_cast<LRESULT>(test_seam::EncodeGuiObjects(counts.gdi, counts.user, counts.fromSystem));
      return true;
    }
#endif
    case WM_COMMAND:
      if (OnTitleCommand(wp)) return true;
      if (LOWORD(wp) != IDC_HALL_ADD_ACCOUNT || HIWORD(wp) != STN_CLICKED) return false;
      OnAddAccountClicked();
      return true;
    case WM_SYSCOMMAND: {
      // An abandoned login reaches the window itself, without the routing, when
      // a loop of the system (moving, sizing, a popup menu) dispatches it; it
      // must never turn into the player's close request and its question.
      if ((wp & 0xFFF0) != SC_CLOSE || lp != protocol::kSyntheticMarker) return false;
      const MSG posted{hwnd(), msg, wp, lp, 0, {}};
      return RouteSysClose(posted);
    }
    case WM_TIMER:
      if (wp == kMuteRelayTimer) OnMuteRelay();
      else if (wp == kProcessPollTimer) OnProcessPoll();
      else if (wp == net::kHallNoticeTimer) OnNoticeTimer();
      else return false;
      return true;
    default:
      return false;
  }
}

void HallWindow::OnFrameReady(HWND frame, LPARAM kind) {
  if (!tabs_) return;
  if (tabs_->model().Empty()) {
    ToggleMaximize();
    AddTrayIcon();
    ::SetTimer(hwnd(), kMuteRelayTimer, kMuteRelayMs, nullptr);
    if (extras_.notice) ::SetTimer(hwnd(), net::kHallNoticeTimer, extras_.notice->timings.hallDelayMs, nullptr);
  }
  if (kind != 0) {
    hallPageWindow_ = frame;
    return;
  }
  tabs_->AddFrame(frame, hallPageWindow_);
}

void HallWindow::OnNewLogin(WPARAM wp) {
  switch (DecideNewLogin(wp, tabs_ ? tabs_->model().TabsAndStarting() : 0)) {
    case NewLoginAction::kStartTab: tabs_->StartTabProcess(); break;
    case NewLoginAction::kTooManyTabs:
      skin::SkinMessageBox(nullptr, reinterpret_cast<const wchar_t*>(kTabLimitText), Caption(), MB_OK);
      break;
    case NewLoginAction::kNewHall: LaunchProcess(); break;
    case NewLoginAction::kNone: break;
  }
}

void HallWindow::OnAddAccountClicked() {
  if (!addAccountDialog_.hwnd() && !addAccountDialog_.Create(hwnd())) return;
  RECT label{};
  ::GetWindowRect(addAccountLabel_.hwnd(), &label);
  addAccountDialog_.DropDownUnder(label);
}

void HallWindow::OnMuteRelay() {
  tabs_->PostToFrames(protocol::WM_GAME_MUTE, muted_ ? 1 : 0, 0);
  if (muted_ == shownMuted_) return;
  shownMuted_ = muted_;
  soundButton_.SetImageStrip(muted_ ? soundOffStrip_.get() : soundOnStrip_.get(), false);
  ::InvalidateRect(soundButton_.hwnd(), nullptr, TRUE);
}

void HallWindow::OnProcessPoll() {
  // The only game never got as far as a frame: nothing is left to show.
  if (tabs_ && tabs_->PollProcesses()) {
    ShutdownHall();
    return;
  }
  if (tabs_ && tabs_->TakeEndedProcesses()) ReleaseOwnerLeftDisabled(hwnd());
}

void HallWindow::ShowTabWindow(HWND h) {
  if (tabs_) tabs_->ShowTabWindow(h, hallPageWindow_);
}

void HallWindow::NextTab() {
  if (!tabs_ || tabs_->model().Empty() || !::IsWindowVisible(hwnd()) || ::IsIconic(hwnd())) return;
  TabModel& model = tabs_->model();
  if (model.Count() >= 2 && !HallPageVisible()) {
    const RECT before = [&] { const Rect r = TabRect(int(model.Selected())); return RECT{r.left, r.top, r.right, r.bottom}; }();
    model.AdvanceSelection();
    const Rect r = TabRect(int(model.Selected()));
    const RECT after{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(hwnd(), &before, TRUE);
    ::InvalidateRect(hwnd(), &after, TRUE);
  }
  tabs_->ShowSelected(hallPageWindow_);
}

void HallWindow::CloseTab(size_t i) {
  if (!tabs_ || i >= tabs_->model().Count()) return;
  const auto invalidate = [this](const Rect& r) {
    const RECT rc{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(hwnd(), &rc, TRUE);
  };
  if (tabs_->model().Count() < 2) {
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
  const auto now = tabs_->model().FindFrame(asked.frame);
  if (answer != IDYES || !now) {
    if (now) invalidate(TabRect(int(*now)));
    tabs_->strip().ClearHover();
    return;
  }
  tabs_->CloseTab(*now, hallPageWindow_);
}

void HallWindow::OnCancel() {
  if (skin::SkinMessageBox(nullptr, reinterpret_cast<const wchar_t*>(kQuitPrompt), Caption(), MB_YESNO) ==
      IDYES)
    ShutdownHall();
}

void HallWindow::ShutdownHall() {
  shutDown_ = true;
  if (tabs_) tabs_->EndAllGames();
  keyboardHook_.Remove();
  DeleteTrayIcon();
  ::KillTimer(hwnd(), kMuteRelayTimer);
  ::KillTimer(hwnd(), net::kHallNoticeTimer);
  ::PostQuitMessage(0);
}

void HallWindow::AddTrayIcon() {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd();
  nid.uID = kTrayIconId;
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  nid.uCallbackMessage = protocol::WM_HALL_TRAYNOTIFY;
  nid.hIcon = icon_;
  ::lstrcpynW(nid.szTip, Caption(), ARRAYSIZE(nid.szTip));
  trayAdded_ = ::Shell_NotifyIconW(NIM_ADD, &nid) != FALSE;
}

void HallWindow::DeleteTrayIcon() {
  if (!trayAdded_) return;
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd();
  nid.uID = kTrayIconId;
  ::Shell_NotifyIconW(NIM_DELETE, &nid);
  trayAdded_ = false;
}

bool HallWindow::HallPageVisible() const { return IsShown(hallPageWindow_); }

bool HallWindow::PreTranslateMessage(MSG& msg) {
  if (RouteSwitchKey(msg)) return true;
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_SPACE)) return true;
  if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_CLOSE && RouteSysClose(msg)) return true;
  if (ForwardKeyToPage(msg)) return true;
  if (msg.message == WM_SYSCOMMAND && (msg.wParam & 0xFFF0) == SC_RESTORE && tabs_ &&
      tabs_->model().Empty())
    ::ShowWindow(hwnd(), SW_RESTORE);
  if (tabs_) tabs_->strip().RelayEvent(msg);
  return SkinnedDialog::PreTranslateMessage(msg);
}

bool HallWindow::RouteSwitchKey(const MSG& msg) {
  if (!IsSwitchKeyMessage(msg.message, msg.wParam, msg.lParam, switchKey_, protocol::HeldModifiers())) return false;
  NextTab();
  return true;
}

bool HallWindow::RouteSysClose(const MSG& msg) {
  if (msg.hwnd != hwnd()) return false;
  switch (DecideSysClose(msg.lParam, tabs_ ? tabs_->model().Count() : 0)) {
    case SysCloseAction::kShutdown:
    case SysCloseAction::kQuitWithoutAsk:
      ShutdownHall();
      return true;
    case SysCloseAction::kIgnore:
      OnProcessPoll();
      return true;
    case SysCloseAction::kDefault:
      return false;
  }
  return false;
}

bool HallWindow::ForwardKeyToPage(const MSG& msg) const {
  if (!tabs_ || tabs_->model().Empty() || !IsForwardedKey(msg.message, msg.wParam, msg.lParam))
    return false;
  const HWND frame = tabs_->FrameOf(tabs_->model().Selected());
  if (IsShown(frame))
    ::PostMessageW(frame, msg.message, msg.wParam, msg.lParam);
  else if (HallPageVisible())
    ::PostMessageW(hallPageWindow_, msg.message, msg.wParam, msg.lParam);
  return true;
}

}  // namespace verev::hall
