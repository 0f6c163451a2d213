// SkinLabel: a transparent label that wraps its own text (any character may start a
// new line, as Chinese text needs), grows downwards when it needs more lines, and
// can act as a link (hand cursor, hover colour, underline) with a small image at its
// left. Owners set the m_ fields after attaching it and before it is first painted.
#pragma once

#include <windows.h>

#include <string>

#include "fw/control_win.h"
#include "fw/handles_win.h"

namespace verev::skin {

class SkinLabel : public fw::Control {
 public:
  SkinLabel() = default;

  // The label's single image (the bitmap stays the caller's); false for none.
  bool SetImageStrip(HBITMAP bitmap);
  HFONT GetLabelFont();
  virtual int DrawLabelText(HDC dc);

  // Lines drawn by the last paint (0 when the area was too narrow for any).
  int lastLineCount() const { return lastLines_; }
  bool hover() const { return hover_; }

  std::wstring text_;
  int fontWeight_ = -1;
  int fontHeight_ = 0;
  bool handCursor_ = false;
  bool underline_ = false;
  fw::UniqueFont font_;
  COLORREF textColor_ = RGB(0, 0, 0);
  COLORREF hoverColor_ = RGB(0, 0, 0);
  int lineGap_ = 3;
  bool hasHoverColor_ = false;

 protected:
  void OnSubclassed() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnPaint();
  UINT FormatFromStyle() const;
  void GrowTo(int lines, int lineHeight);

  bool hover_ = false;
  bool tracking_ = false;
  fw::UniqueImageList imageList_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  int lastLines_ = 0;
};

}  // namespace verev::skin
