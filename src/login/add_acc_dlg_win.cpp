/*
 * A skinned yes/no drop-down that asks whether to log in with another account and passes the
 * answer to its parent window. DropDownUnder places and shows it next to a link, keeping its size.
 * Either button goes through Answer, which posts WM_HALL_NEWLOGIN to the parent (wParam 1 for yes,
 * 0 for no) and hides the dialog rather than destroying it, so it can be dropped down again.
 * Losing activation hides it too, and it cannot be dragged.
 */
#include "login/add_acc_dlg_win.h"

#include "fw/app_win.h"
#include "hall/hall_messages.h"
#include "login/login_layout.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::login {

CAddAccDlg::CAddAccDlg() : skin::CDlgEx(IDD_ADD_ACCOUNT) {}

CAddAccDlg::~CAddAccDlg() {
  // The window may outlive a hidden drop-down, so it is destroyed here if it still exists.
  if (hwnd()) ::DestroyWindow(hwnd());
}

void CAddAccDlg::DoDataExchange() {
  SubclassControl(IDC_ADD_ACCOUNT_QUESTION, m_lblQuestion);
  SubclassControl(IDOK, m_btnYes);
  SubclassControl(IDCANCEL, m_btnNo);
}

BOOL CAddAccDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  SetTitleText(L"登录其他账号");
  m_nTitleHeight = 30;
  m_nBorder = 3;
  m_nBtnRight = 5;
  m_nBtnTop = 1;
  m_nBtnGap = 0;
  SetSkin(nullptr, nullptr, skin::LoadSkinBitmap(fw::Instance(), IDP_ADD_ACCOUNT_BG), true, false, {}, {});
  m_bmpButton = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  // The bitmap stays owned by m_bmpButton; both buttons get only its raw pointer.
  for (skin::CBtnEx* button : {&m_btnYes, &m_btnNo}) button->SetImageStrip(m_bmpButton.get(), true);
  m_btnYes.m_strText = L"是";
  m_btnNo.m_strText = L"否";
  m_lblQuestion.m_strText = kAddAccountQuestion;
  m_lblQuestion.m_nLineGap = 5;
  return TRUE;
}

void CAddAccDlg::DropDownUnder(const RECT& link) {
  RECT self{};
  ::GetWindowRect(hwnd(), &self);
  // The size is kept; only the position comes from DropDownOrigin, given the link's right and
  // bottom edges and the dialog's own width.
  const Point at = DropDownOrigin(link.right, link.bottom, self.right - self.left);
  ::MoveWindow(hwnd(), at.x, at.y, self.right - self.left, self.bottom - self.top, TRUE);
  ::ShowWindow(hwnd(), SW_SHOW);
}

// Posting rather than sending lets the dialog hide at once without waiting for the parent to
// handle the answer.
void CAddAccDlg::Answer(WPARAM newTab) {
  ::PostMessageW(::GetParent(hwnd()), hall::WM_HALL_NEWLOGIN, newTab, 0);
  ::ShowWindow(hwnd(), SW_HIDE);
}

void CAddAccDlg::OnOK() { Answer(1); }

void CAddAccDlg::OnCancel() { Answer(0); }

bool CAddAccDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ACTIVATE:
      result = DefaultProc(msg, wp, lp);
      // Default handling runs first; deactivation then hides the drop-down, so clicking elsewhere
      // dismisses it.
      if (LOWORD(wp) == WA_INACTIVE) ::ShowWindow(hwnd(), SW_HIDE);
      return true;
    case WM_NCHITTEST:
      // Nothing drags a drop-down, not even its title band.
      result = HTCLIENT;
      return true;
    default:
      break;
  }
  return CDlgEx::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::login
