// The skinned message box: every prompt of verev goes through SkinMessageBox, which
// sizes a SkinMessageBoxDialog to its text, gives it one or two text buttons, runs it modally
// and answers like the platform message box (1 OK, 2 cancel, 6 yes, 7 no).
// Enter and Esc do nothing; the title close button and WM_CLOSE answer 2.
#pragma once

#include <windows.h>

#include <string>

#include "skin/skinned_dialog_win.h"
#include "skin/skin_message_box.h"

namespace verev::skin {

inline constexpr wchar_t kPromptCaption[] = L"Vintro - Caldrevan";

// Shows `text` (lines separated by line feeds) with `caption`; type 0 OK, 1 OK and
// cancel, 4 yes and no (anything else: OK). Returns the result, -1 when the box
// could not be created.
int SkinMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

class SkinMessageBoxDialog : public SkinnedDialog {
 public:
  explicit SkinMessageBoxDialog(HWND parent = nullptr);

  // Takes the four bitmaps over.
  void SetContent(UINT type, const wchar_t* caption, const wchar_t* text,
                  fw::UniqueBitmap background, fw::UniqueBitmap close, fw::UniqueBitmap button1,
                  fw::UniqueBitmap button2);

  int lineCount() const { return lines_; }
  const ImageButton& button1() const { return button1_; }
  const ImageButton& button2() const { return button2_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  SIZE MeasureText(HDC dc) const;
  void PlaceButtons(int btnW, int btnH);
  void AddHiddenTextLabel();
  void PaintText();

  fw::UniqueBitmap backgroundBitmap_;
  fw::UniqueBitmap closeButtonBitmap_;
  fw::UniqueBitmap button1Bitmap_;
  fw::UniqueBitmap button2Bitmap_;
  std::wstring text_;
  std::wstring caption_;
  UINT type_ = 0;
  int lines_ = 1;
  HFONT fontObject_ = nullptr;  // the dialog's own font; not ours to delete
  COLORREF textColor_ = RGB(0, 0, 0);
  ImageButton button1_;
  ImageButton button2_;
};

}  // namespace verev::skin
