/*
 * Runs the game process's frame window. It is created as a small captionless tool window, builds
 * its page view at WM_CREATE, announces itself to the hall, becomes the hall's child, loads its
 * three hotkeys and starts watching the hall. Queued messages go through RouteKeyMessage, and the
 * route chooses the action here. Timers end the thread once the hall is gone, remove a leave-page
 * prompt after a close request, and lift the hall after a mouse activation.
 */
#include "game/game_frame_win.h"

#include "base/wide_win.h"
#include "protocol/hall_messages.h"
#include "protocol/hotkey_win.h"
#include "services/favourite_dialog_win.h"
#ifdef VEREV_TEST_HOOKS
#include "game/game_test_seam.h"
#endif

namespace verev::game {
namespace {

constexpr UINT kHallWatchMs = 800;
constexpr UINT kWebDialogMs = 130;
constexpr UINT kRaiseHallMs = 10;
constexpr int kCreatedSize = 10;

// Leave-page prompts of a web page, by the titles the browser gives them.
constexpr const wchar_t* kWebDialogTitles[] = {L"来自网页的消息", L"Windows Internet Explorer",
                                               L"Microsoft Internet Explorer"};

// Only the first prompt found is destroyed; each title is tried in turn against top-level windows
// of the standard dialog class.
void DestroyWebPageDialog() {
  for (const wchar_t* title : kWebDialogTitles) {
    if (HWND dialog = FindWindowW(L"#32770", title)) {
      ::DestroyWindow(dialog);
      return;
    }
  }
}

// A click into the game raises the whole hall, whose process is not the one in
// front: borrowing the foreground thread's input lets the z-order change stick.
void RaiseHall(HWND hall) {
  if (!IsWindow(hall)) return;
  const DWORD hallThread = GetWindowThreadProcessId(hall, nullptr);
  const DWORD frontThread = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
  // Input is shared only between two known, different threads, and released again after the
  // z-order change.
  const bool attach = hallThread != 0 && frontThread != 0 && hallThread != frontThread;
  if (attach) AttachThreadInput(hallThread, frontThread, TRUE);
  constexpr UINT kFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // Going topmost and then back to not-topmost lifts the hall above other normal windows without
  // activating it.
  SetWindowPos(hall, HWND_TOPMOST, 0, 0, 0, 0, kFlags);
  SetWindowPos(hall, HWND_NOTOPMOST, 0, 0, 0, 0, kFlags);
  if (attach) AttachThreadInput(hallThread, frontThread, FALSE);
}

}  // namespace

// Destroying the window here, while the GameFrame overrides are still in place, lets the last
// messages reach them; the base destructor would only detach.
GameFrame::~GameFrame() { DestroyWindow(); }

bool GameFrame::CreateFrame(const wchar_t* title) {
  const RECT rect{0, 0, kCreatedSize, kCreatedSize};
  return Create(title, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_APPWINDOW | WS_EX_CLIENTEDGE, rect) && view_;
}

bool GameFrame::PreCreateWindow(CREATESTRUCTW& cs) {
  // A tool window, so the game process has no taskbar button of its own.
  cs.style &= ~(WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
  cs.dwExStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_APPWINDOW);
  cs.dwExStyle |= WS_EX_TOOLWINDOW;
  cs.cx = kCreatedSize;
  cs.cy = kCreatedSize;
  cs.hMenu = nullptr;
  return true;
}

bool GameFrame::OnCreate() {
  // Windows gives every overlapped window a caption at creation; only now can
  // it be taken away again.
  const LONG style = GetWindowLongW(hwnd(), GWL_STYLE);
  SetWindowLongW(hwnd(), GWL_STYLE, style & ~(WS_CAPTION | WS_THICKFRAME));
  view_ = std::make_unique<GamePageView>(session_);
  // On failure the view is dropped, so CreateFrame's view_ check fails and WM_CREATE returns -1.
  if (!view_->CreateIn(*this)) {
    view_.reset();
    return false;
  }
  // SWP_FRAMECHANGED makes the removed caption and frame take effect.
  SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
  // Without a live hall the frame stays unparented and unannounced, and the hall watch quits at
  // its first tick.
  if (IsWindow(session_.hall)) {
    const bool hallPage = IsHallPage(AsU16(session_.gamePageUrl), AsU16(session_.webGamePageUrl));
    // wParam carries the frame's handle; lParam tells whether it is a hall page.
    PostMessageW(session_.hall, protocol::WM_HALL_FRAMEREADY, reinterpret_cast<WPARAM>(hwnd()), hallPage ? 1 : 0);
    SetParent(hwnd(), session_.hall);
  }
  ReloadHotkeys();
  SetTimer(hwnd(), kHallWatchTimer, kHallWatchMs, nullptr);
  return true;
}

void GameFrame::ReloadHotkeys() {
  keys_.boss = protocol::LoadBossKey();
  keys_.switchWindow = protocol::LoadSwitchKey();
  keys_.sound = protocol::LoadSoundKey();
}

void GameFrame::OnTimer(UINT_PTR id) {
  switch (id) {
    case kHallWatchTimer:
      if (!IsWindow(session_.hall)) PostQuitMessage(0);
      break;
    case kWebDialogTimer:
      // The delayed timers fire once: each is killed on its first tick.
      KillTimer(hwnd(), id);
      DestroyWebPageDialog();
      break;
    case kRaiseHallTimer:
      KillTimer(hwnd(), id);
      RaiseHall(session_.hall);
      break;
    default:
      break;
  }
}

bool GameFrame::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_CREATE:
      result = OnCreate() ? 0 : -1;
      return true;
    case WM_SIZE:
      // The view fills the new client area; returning false keeps the default WM_SIZE processing.
      if (view_ && view_->hwnd()) MoveWindow(view_->hwnd(), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return false;
    case WM_TIMER:
      OnTimer(wp);
      result = 0;
      return true;
    case protocol::WM_GAME_MUTE:
      OnGameMute(wp);
      result = 0;
      return true;
    case protocol::WM_GAME_RELOADKEYS:
      ReloadHotkeys();
      result = 0;
      return true;
    case WM_MOUSEACTIVATE:
      // A one-shot timer raises the hall 10 ms later; returning false lets the normal activation
      // go ahead.
      SetTimer(hwnd(), kRaiseHallTimer, kRaiseHallMs, nullptr);
      return false;
    default:
#ifdef VEREV_TEST_HOOKS
      if (OnTestSeam(msg, wp, lp, result)) return true;
#endif
      return FrameWindow::OnMessage(msg, wp, lp, result);
  }
}

void GameFrame::OnGameMute(WPARAM state) {
  // The hall repeats its state every 400 ms: only a change reaches the system.
  if (mute_.Admit(state)) processMute_.SetProcessMute(state != 0);
}

void GameFrame::OpenFavouriteDialog() {
  services::FavouriteDialog dialog(session_.pageTitle, session_.lastPageUrl, session_.hall);
  dialog.DoModal();
}

#ifdef VEREV_TEST_HOOKS
// kWmAppliedMute answers with the encoded applied mute state and count. A tagged WM_COPYDATA
// carrying a title, a newline and a page URL drives the view's title and navigation handlers as if
// a page had loaded.
bool GameFrame::OnTestSeam(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
  if (msg == test_seam::kWmAppliedMute) {
    const std::optional<bool> applied = processMute_.applied();
    result = static_cast<LRESULT>(
        test_seam::EncodeAppliedMute(applied.has_value(), applied.value_or(false), processMute_.appliedCount()));
    return true;
  }
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
    if (!data || data->dwData != test_seam::kCopyDataPageLoaded || !view_) return false;
    // cbData is in bytes; trailing NULs are trimmed next, and if there is no newline the URL is
    // empty.
    std::wstring text(static_cast<const wchar_t*>(data->lpData), data->cbData / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    const size_t split = text.find(L'\n');
    view_->OnTitleChange(text.substr(0, split));
    view_->OnNavigateComplete2(nullptr, split == std::wstring::npos ? std::wstring() : text.substr(split + 1));
    result = TRUE;
    return true;
  }
  return false;
}
#endif

bool GameFrame::PreTranslateMessage(MSG& msg) {
  const KeyMessage key{msg.message, static_cast<uintptr_t>(msg.wParam), static_cast<intptr_t>(msg.lParam),
                       protocol::HeldModifiers()};
  // A true return swallows the message. A close request returns false without the base
  // pre-translation; only kDefault reaches it.
  switch (RouteKeyMessage(key, keys_)) {
    case KeyRoute::kPostToHall:
      // The original message goes to the hall unchanged.
      PostMessageW(session_.hall, msg.message, msg.wParam, msg.lParam);
      return true;
    case KeyRoute::kFavourite:
      OpenFavouriteDialog();
      return true;
    case KeyRoute::kRefresh:
      if (view_) view_->RefreshPage();
      return true;
    case KeyRoute::kSwallow:
      return true;
    case KeyRoute::kWatchCloseDialogs:
      // The close is not swallowed and goes ahead; 130 ms later any leave-page prompt found is
      // destroyed.
      SetTimer(hwnd(), kWebDialogTimer, kWebDialogMs, nullptr);
      return false;
    case KeyRoute::kDefault:
      break;
  }
  return FrameWindow::PreTranslateMessage(msg);
}

}  // namespace verev::game
