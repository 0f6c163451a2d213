// The skinned message box: every prompt of verev goes through SkinMessageBox, which
// sizes a CMessageBox to its text, gives it one or two text buttons, runs it modally
// and answers like the platform message box (1 OK, 2 cancel, 6 yes, 7 no).
// Enter and Esc do nothing; the title close button and WM_CLOSE answer 2.
#pragma once

#include <windows.h>

#include <string>

#include "skin/dlg_ex_win.h"
#include "skin/msgbox_layout.h"

namespace verev::skin {

inline constexpr wchar_t kPromptCaption[] = L"Vintro - Caldrevan";

// Shows `text` (lines separated by line feeds) with `caption`; type 0 OK, 1 OK and
// cancel, 4 yes and no (anything else: OK). Returns the result, -1 when the box
// could not be created.
int SkinMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);

class CMessageBox : public CDlgEx {
 public:
  explicit CMessageBox(HWND parent = nullptr);

  // Takes the four bitmaps over.
  void SetContent(UINT type, const wchar_t* caption, const wchar_t* text,
                  fw::UniqueBitmap background, fw::UniqueBitmap close, fw::UniqueBitmap button1,
                  fw::UniqueBitmap button2);

  int lineCount() const { return m_nLines; }
  const CBtnEx& button1() const { return m_btn1; }
  const CBtnEx& button2() const { return m_btn2; }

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

  fw::UniqueBitmap m_hbmBack;
  fw::UniqueBitmap m_hbmClose;
  fw::UniqueBitmap m_hbmBtn1;
  fw::UniqueBitmap m_hbmBtn2;
  std::wstring m_strText;
  std::wstring m_strCaption;
  UINT m_nType = 0;
  int m_nLines = 1;
  HFONT m_pFont = nullptr;  // the dialog's own font; not ours to delete
  COLORREF m_crText = RGB(0, 0, 0);
  CBtnEx m_btn1;
  CBtnEx m_btn2;
};

}  // namespace verev::skin
