// CStaticEx: a transparent label that wraps its own text (any character may start a
// new line, as Chinese text needs), grows downwards when it needs more lines, and
// can act as a link (hand cursor, hover colour, underline) with a small image at its
// left. Owners set the m_ fields after attaching it and before it is first painted.
#pragma once

#include <windows.h>

#include <string>

#include "fw/control_win.h"
#include "fw/handles_win.h"

namespace verev::skin {

class CStaticEx : public fw::Control {
 public:
  CStaticEx() = default;

  // The label's single image (the bitmap stays the caller's); false for none.
  bool SetImageStrip(HBITMAP bitmap);
  HFONT GetLabelFont();
  virtual int DrawLabelText(HDC dc);

  // Lines drawn by the last paint (0 when the area was too narrow for any).
  int lastLineCount() const { return m_nLastLines; }
  bool hover() const { return m_bHover; }

  std::wstring m_strText;
  int m_nFontWeight = -1;
  int m_nFontHeight = 0;
  bool m_bHandCursor = false;
  bool m_bUnderline = false;
  fw::UniqueFont m_font;
  COLORREF m_crText = RGB(0, 0, 0);
  COLORREF m_crHover = RGB(0, 0, 0);
  int m_nLineGap = 3;
  bool m_bHoverColor = false;

 protected:
  void OnSubclassed() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnPaint();
  UINT FormatFromStyle() const;
  void GrowTo(int lines, int lineHeight);

  bool m_bHover = false;
  bool m_bTracking = false;
  fw::UniqueImageList m_imgList;
  int m_nImageWidth = 0;
  int m_nImageHeight = 0;
  int m_nLastLines = 0;
};

}  // namespace verev::skin
