/*
 * Builds the skinned add-account drop-down from its dialog resource, places it under a link and
 * turns its two answers into a WM_HALL_NEWLOGIN post to its parent window. OnInitDialog loads the
 * background and the button strip and sets the texts. DropDownUnder must come after creation,
 * because it reads the window's own current size. OK and Cancel both post and then hide; losing
 * activation only hides, with nothing posted.
 */
#include "hall/add_account_drop_down_win.h"

#include "hall/add_account_drop_down.h"

#include "fw/message_loop_win.h"
#include "protocol/hall_messages.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::hall {

AddAccountDropDown::AddAccountDropDown() : skin::SkinnedDialog(IDD_ADD_ACCOUNT) {}

AddAccountDropDown::~AddAccountDropDown() {
  if (hwnd()) ::DestroyWindow(hwnd());
}

void AddAccountDropDown::DoDataExchange() {
  SubclassControl(IDC_ADD_ACCOUNT_QUESTION, questionLabel_);
  SubclassControl(IDOK, yesButton_);
  SubclassControl(IDCANCEL, noButton_);
}

BOOL AddAccountDropDown::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  SetTitleText(L"登录其他账号");
  skin::SkinnedFrameStyle style;
  style.titleHeight = 30;
  style.stretchBackground = false;
  style.sizeToBackground = true;
  skin::SkinImages images;
  images.background = skin::LoadSkinBitmap(fw::Instance(), IDP_ADD_ACCOUNT_BG);
  ApplySkin(style, std::move(images));
  buttonBitmap_ = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  for (skin::ImageButton* button : {&yesButton_, &noButton_}) button->SetImageStrip(buttonBitmap_.get(), true);
  yesButton_.text_ = L"是";
  noButton_.text_ = L"否";
  questionLabel_.text_ = kAddAccountQuestion;
  questionLabel_.lineGap_ = 5;
  return TRUE;
}

void AddAccountDropDown::DropDownUnder(const RECT& link) {
  RECT self{};
  ::GetWindowRect(hwnd(), &self);
  // The width comes from the window itself: a 284-wide window under a link ending at (780, 60) is
  // placed at x 496, y 60.
  const skin::Point at = DropDownOrigin(link.right, link.bottom, self.right - self.left);
  ::MoveWindow(hwnd(), at.x, at.y, self.right - self.left, self.bottom - self.top, TRUE);
  ::ShowWindow(hwnd(), SW_SHOW);
}

// Shared by OK and Cancel, so each answer posts once and then hides the drop-down.
void AddAccountDropDown::Answer(WPARAM newTab) {
  ::PostMessageW(::GetParent(hwnd()), protocol::WM_HALL_NEWLOGIN, newTab, 0);
  ::ShowWindow(hwnd(), SW_HIDE);
}

void AddAccountDropDown::OnOK() { Answer(1); }

void AddAccountDropDown::OnCancel() { Answer(0); }

bool AddAccountDropDown::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ACTIVATE:
      // Default handling runs first so that activation proceeds as usual; only then does an
      // inactive state hide the drop-down, with no answer posted.
      result = DefaultProc(msg, wp, lp);
      if (LOWORD(wp) == WA_INACTIVE) ::ShowWindow(hwnd(), SW_HIDE);
      return true;
    case WM_NCHITTEST:
      // Nothing drags a drop-down, not even its title band.
      result = HTCLIENT;
      return true;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::hall
