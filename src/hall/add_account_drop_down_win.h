// The drop-down under the hall's "登录其他账号" link: should the new login open
// as another tab of this hall or in a new hall window? The answer goes to the
// hall as WM_HALL_NEWLOGIN (wParam 1 new tab, 0 new window). It behaves like a
// drop-down: it cannot be dragged and it hides when it loses activation, and
// then nothing is posted.
#pragma once

#include <windows.h>

#include "skin/image_button_win.h"
#include "skin/skinned_dialog_win.h"
#include "skin/skin_label_win.h"

namespace verev::hall {

// The question, lines separated by CR LF; the quotation marks are ASCII.
inline constexpr wchar_t kAddAccountQuestion[] =
    L"在当前窗口新增标签页？\r\n"
    L"点击\"是\"，在当前窗口登录(支持3个标签页)；\r\n"
    L"点击\"否\"，在新窗口中登录。";

class AddAccountDropDown : public skin::SkinnedDialog {
 public:
  AddAccountDropDown();
  ~AddAccountDropDown() override;

  // Right-aligned under the link (its screen rectangle), size unchanged, shown.
  void DropDownUnder(const RECT& link);

  const skin::ImageButton& yesButton() const { return yesButton_; }
  const skin::ImageButton& noButton() const { return noButton_; }
  const skin::SkinLabel& question() const { return questionLabel_; }

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;      // "是" and Enter
  void OnCancel() override;  // "否" and Esc
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void Answer(WPARAM newTab);

  skin::ImageButton yesButton_;
  skin::ImageButton noButton_;
  skin::SkinLabel questionLabel_;
  fw::UniqueBitmap buttonBitmap_;  // the buttons copy their states from it
};

}  // namespace verev::hall
