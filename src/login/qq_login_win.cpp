#include "login/qq_login_win.h"

#include <wininet.h>

#include "base/wide_win.h"
#include "fw/app_win.h"
#include "login/login_layout.h"
#include "login/qq_login.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::login {
namespace {

bool IsSwallowedKey(const MSG& msg) {
  return msg.message == WM_KEYDOWN && (msg.wParam == VK_RETURN || msg.wParam == VK_ESCAPE);
}

std::wstring CookiesOf(const std::wstring& url) {
  wchar_t buffer[256] = {};
  DWORD size = 256;
  if (!::InternetGetCookieW(url.c_str(), AsWide(kLoginCookieName).c_str(), buffer, &size)) return {};
  buffer[255] = 0;
  return buffer;
}

}  // namespace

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

// ---- CQQHtml -------------------------------------------------------------------

CQQHtml::CQQHtml() : browser::DHtmlDialog(IDD_LOGIN) {}

CQQHtml::~CQQHtml() {
  if (hwnd()) ::DestroyWindow(hwnd());
}

void CQQHtml::SetAddresses(std::wstring start, std::wstring authorizePrefix, std::wstring callbackPrefix) {
  m_strStart = std::move(start);
  m_strAuthorize = std::move(authorizePrefix);
  m_strCallback = std::move(callbackPrefix);
}

bool CQQHtml::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SHOWWINDOW:
      result = DefaultProc(msg, wp, lp);
      Navigate(m_strStart);
      return true;
    case WM_TIMER:
      result = DefaultProc(msg, wp, lp);
      OnHuntTimer(wp);
      return true;
    default:
      break;
  }
  return browser::DHtmlDialog::OnMessage(msg, wp, lp, result);
}

void CQQHtml::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) {
  if (BlockAuthorizeNavigation(AsU16(url), AsU16(m_strAuthorize), ::IsWindowVisible(hwnd()) != FALSE))
    cancel = true;
}

void CQQHtml::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  if (BeginsWith(AsU16(url), AsU16(m_strCallback)) && HasLoginCookie(AsU16(CookiesOf(url)))) {
    Complete();  // the framework's step is skipped for this navigation
    return;
  }
  browser::DHtmlDialog::OnNavigateComplete(frame, url);
}

void CQQHtml::Complete() {
  ::PostMessageW(hwnd(), WM_CLOSE, 0, 0);
  if (auto* frame = dynamic_cast<fw::Dialog*>(fw::Window::FromHandle(::GetParent(hwnd()))))
    frame->EndDialog(2);
  m_dwHuntStart = ::GetTickCount();
  m_bHunting = ::SetTimer(hwnd(), kDialogHuntTimer, kDialogHuntPeriodMs, nullptr) != 0;
}

void CQQHtml::OnHuntTimer(UINT_PTR id) {
  if (DestroyDialogOwnedBy(hwnd()) || DialogHuntExpired(m_dwHuntStart, ::GetTickCount())) {
    ::KillTimer(hwnd(), id);
    if (id == kDialogHuntTimer) m_bHunting = false;
  }
}

bool CQQHtml::PreTranslateMessage(MSG& msg) {
  if (IsSwallowedKey(msg)) return true;
  return browser::DHtmlDialog::PreTranslateMessage(msg);
}

// ---- CQQLogin ------------------------------------------------------------------

CQQLogin::CQQLogin() : skin::CDlgEx(IDD_LOGIN) {}

CQQLogin::~CQQLogin() {
  // The page is owned by the frame: it goes first, while its object is alive.
  m_page.DestroyWindow();
  if (hwnd()) ::DestroyWindow(hwnd());
}

BOOL CQQLogin::OnInitDialog() {
  CDlgEx::OnInitDialog();
  SetTitleText(AsWide(kQqTitle).c_str());
  m_nTitleHeight = kQqTitleHeight;
  m_nBorder = kQqBorder;
  m_nBtnRight = 0;
  m_nBtnTop = 0;
  m_nBtnGap = 0;
  m_bmpClose = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE);
  SetSkin(m_bmpClose.get(), nullptr, skin::LoadSkinBitmap(fw::Instance(), IDP_FRAME_DARK), false, true, {}, {});
  ::SetWindowPos(hwnd(), nullptr, 0, 0, kQqFrameWidth, kQqFrameHeight, SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

void CQQLogin::PlacePage() {
  if (!m_page.hwnd()) return;
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  const Box page = QqPageBox({r.left, r.top, r.right - r.left, r.bottom - r.top});
  ::MoveWindow(m_page.hwnd(), page.x, page.y, page.w, page.h, TRUE);
}

bool CQQLogin::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SHOWWINDOW:
      result = DefaultProc(msg, wp, lp);
      if (!m_page.hwnd()) {
        m_page.Create(hwnd());
        PlacePage();
      }
      ::ShowWindow(m_page.hwnd(), wp ? SW_SHOW : SW_HIDE);
      return true;
    case WM_WINDOWPOSCHANGED:
      result = DefaultProc(msg, wp, lp);
      PlacePage();
      return true;
    default:
      break;
  }
  return CDlgEx::OnMessage(msg, wp, lp, result);
}

void CQQLogin::OnCancel() {
  m_page.DestroyWindow();
  DestroyWindow();
}

bool CQQLogin::PreTranslateMessage(MSG& msg) {
  if (IsSwallowedKey(msg)) return true;
  return CDlgEx::PreTranslateMessage(msg);
}

}  // namespace verev::login
