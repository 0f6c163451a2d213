/*
 * Win32 side of the QQ login. QqLoginWindow is a skinned frame that creates QqAuthPage, an HTML
 * page dialog it owns, on its first WM_SHOWWINDOW and keeps it placed inside itself. The page
 * loads its start address on every WM_SHOWWINDOW and cancels authorisation navigations while it is
 * hidden. When a navigation to the callback address completes with the login cookie, it posts
 * WM_CLOSE to itself, ends the frame's dialog and starts a 10 ms timer. That timer destroys the
 * first dialog box the page owns, or stops at the hunt limit. Both windows swallow Enter and
 * Escape key-downs.
 */
#include "login/qq_login_win.h"

#include <wininet.h>

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "login/login_window.h"
#include "login/qq_login.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::login {
namespace {

// Only key-downs are swallowed; key-ups and other keys pass through.
bool IsSwallowedKey(const MSG& msg) {
  return msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE);
}

// Failure, including an answer longer than 256 units, yields an empty string and so no login; the
// last unit is forced to zero.
std::wstring CookiesOf(const std::wstring& url) {
  wchar_t buffer[256] = {};
  DWORD size = 256;
  if (!::InternetGetCookieW(url.c_str(), AsWide(kLoginCookieName).c_str(), buffer, &size)) return {};
  buffer[255] = 0;
  return buffer;
}

}  // namespace

// GetParent gives the owner of a popup window, so this finds dialogs owned by the page. The search
// stops at the first match.
bool DestroyDialogOwnedBy(HWND page) {
  // Every top-level dialog box is looked at, not only the first: the login
  // windows themselves are dialog boxes too and may come first.
  for (HWND box = ::FindWindowExW(nullptr, nullptr, L"#32770", nullptr); box;
       box = ::FindWindowExW(nullptr, box, L"#32770", nullptr)) {
    if (::GetParent(box) == page) {
      ::DestroyWindow(box);
      return true;
    }
  }
  return false;
}

// ---- QqAuthPage -------------------------------------------------------------------

QqAuthPage::QqAuthPage() : browser::HtmlPageDialog(IDD_LOGIN) {}

QqAuthPage::~QqAuthPage() {
  // Only a window that still exists is destroyed.
  if (hwnd()) ::DestroyWindow(hwnd());
}

void QqAuthPage::SetAddresses(std::wstring start, std::wstring authorizePrefix, std::wstring callbackPrefix) {
  start_ = std::move(start);
  authorize_ = std::move(authorizePrefix);
  callback_ = std::move(callbackPrefix);
}

bool QqAuthPage::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SHOWWINDOW:
      // The default handling runs first, and the page's own step follows.
      result = DefaultProc(msg, wp, lp);
      // This runs on hide as well as on show, so hiding also navigates to the start again.
      Navigate(start_);
      return true;
    case WM_TIMER:
      result = DefaultProc(msg, wp, lp);
      // Every timer id is handed over; returning true keeps WM_TIMER from the base class.
      OnHuntTimer(wp);
      return true;
    default:
      break;
  }
  return browser::HtmlPageDialog::OnMessage(msg, wp, lp, result);
}

void QqAuthPage::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) {
  // The current visibility is read on each navigation, so the page stops blocking as soon as it is
  // shown.
  if (BlockAuthorizeNavigation(AsU16(url), AsU16(authorize_), ::IsWindowVisible(hwnd()) != FALSE))
    cancel = true;
}

void QqAuthPage::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  // Both conditions must hold, and the prefix is anchored, so an address that only carries the
  // callback path elsewhere is an ordinary page.
  if (BeginsWith(AsU16(url), AsU16(callback_)) && HasLoginCookie(AsU16(CookiesOf(url)))) {
    Complete();  // the framework's step is skipped for this navigation
    return;
  }
  browser::HtmlPageDialog::OnNavigateComplete(frame, url);
}

void QqAuthPage::Complete() {
  ::PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  if (auto* frame = dynamic_cast<fw::Dialog*>(fw::Window::FromHandle(::GetParent(hwnd()))))
    frame->EndDialog(2);
  // The start tick is taken before the timer starts, so the first tick already measures from here;
  // hunting_ stays false if SetTimer fails.
  huntStartTick_ = ::GetTickCount();
  hunting_ = ::SetTimer(hwnd(), kDialogHuntTimer, kDialogHuntPeriodMs, nullptr) != 0;
}

void QqAuthPage::OnHuntTimer(UINT_PTR id) {
  // The timer is killed on a catch or on expiry, whichever comes first.
  if (DestroyDialogOwnedBy(hwnd()) || DialogHuntExpired(huntStartTick_, ::GetTickCount())) {
    ::KillTimer(hwnd(), id);
    if (id == kDialogHuntTimer) hunting_ = false;
  }
}

bool QqAuthPage::PreTranslateMessage(MSG& msg) {
  if (IsSwallowedKey(msg)) return true;
  return browser::HtmlPageDialog::PreTranslateMessage(msg);
}

// ---- QqLoginWindow ------------------------------------------------------------------

QqLoginWindow::QqLoginWindow() : skin::SkinnedDialog(IDD_LOGIN) {}

QqLoginWindow::~QqLoginWindow() {
  // The page is owned by the frame: it goes first, while its object is alive.
  page_.DestroyWindow();
  if (hwnd()) ::DestroyWindow(hwnd());
}

// The window gets a fixed size; SWP_NOMOVE keeps its position.
BOOL QqLoginWindow::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  SetTitleText(AsWide(kQqTitle).c_str());
  skin::SkinnedFrameStyle style = skin::TitledFrameStyle();
  style.titleHeight = kQqTitleHeight;
  style.border = kQqBorder;
  ApplySkin(style, {.background = skin::LoadSkinBitmap(fw::Instance(), IDP_FRAME_DARK),
                    .close = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE)});
  ::SetWindowPos(hwnd(), nullptr, 0, 0, kQqFrameWidth, kQqFrameHeight, SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

void QqLoginWindow::PlacePage() {
  // Nothing is placed before the page window exists.
  if (!page_.hwnd()) return;
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  // The page box is computed from the frame's screen rectangle.
  const Box page = QqPageBox({r.left, r.top, r.right - r.left, r.bottom - r.top});
  ::MoveWindow(page_.hwnd(), page.x, page.y, page.w, page.h, TRUE);
}

bool QqLoginWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SHOWWINDOW:
      result = DefaultProc(msg, wp, lp);
      // The page is created once, on the first show, and then only follows the frame's visibility.
      if (!page_.hwnd()) {
        page_.Create(hwnd());
        PlacePage();
      }
      ::ShowWindow(page_.hwnd(), wp ? SW_SHOW : SW_HIDE);
      return true;
    case WM_WINDOWPOSCHANGED:
      result = DefaultProc(msg, wp, lp);
      // The page is placed again after every move or resize of the frame.
      PlacePage();
      return true;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

void QqLoginWindow::OnCancel() {
  // The page goes first, then the frame, so that closing removes both windows.
  page_.DestroyWindow();
  DestroyWindow();
}

bool QqLoginWindow::PreTranslateMessage(MSG& msg) {
  if (IsSwallowedKey(msg)) return true;
  return SkinnedDialog::PreTranslateMessage(msg);
}

}  // namespace verev::login
