/*
 * Paints a SkinLabel into a window-sized memory canvas in order: parent background first, then the
 * optional image, then the wrapped text, then copies the canvas to the screen. The text lines come
 * from WrapLabelText, measured with DrawTextW in the label's cached font. The label then grows
 * downward if those lines need more height. Hover state comes from mouse tracking messages and
 * switches the text colour.
 */
#include "skin/skin_label_win.h"

#include <commctrl.h>

#include <cstring>

#include "base/wide_win.h"
#include "skin/image_button_win.h"
#include "skin/skin_label.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

// text_ is copied from the window once here; painting reads text_, not the window text.
void SkinLabel::OnSubclassed() { text_ = WindowText(hwnd()); }

bool SkinLabel::SetImageStrip(HBITMAP bitmap) {
  if (!bitmap) return false;
  const SIZE size = BitmapSize(bitmap);
  // The width later shifts the text area right (LabelTextArea), and the height centres the image
  // vertically (LabelImagePos).
  imageWidth_ = size.cx;
  imageHeight_ = size.cy;
  imageList_ = MakeKeyedImageList(bitmap, 1);
  return true;
}

HFONT SkinLabel::GetLabelFont() {
  // The font is built once and cached, so changes to fontHeight_, fontWeight_ or underline_ after
  // the first paint have no effect while font_ holds a font.
  if (font_) return font_.get();
  HFONT windowFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  ::GetObjectW(windowFont ? static_cast<HGDIOBJ>(windowFont) : ::GetStockObject(SYSTEM_FONT),
               sizeof(lf), &lf);
  // fontHeight_ of 0 and fontWeight_ of -1 mean keeping the window font's own value.
  if (fontHeight_ != 0) lf.lfHeight = fontHeight_;
  if (fontWeight_ != -1) lf.lfWeight = fontWeight_;
  if (underline_) lf.lfUnderline = TRUE;
  // The face name is always replaced, whatever face the window font had.
  std::wcsncpy(lf.lfFaceName, L"微软雅黑", LF_FACESIZE - 1);
  font_.reset(::CreateFontIndirectW(&lf));
  return font_.get();
}

UINT SkinLabel::FormatFromStyle() const {
  const LONG style = ::GetWindowLongW(hwnd(), GWL_STYLE);
  const LONG align = style & SS_TYPEMASK;
  // Left alignment is the default; SS_CENTER also centres vertically within each line's rectangle.
  UINT format = DT_WORDBREAK;
  if (align == SS_CENTER) {
    format = DT_WORDBREAK | DT_CENTER | DT_VCENTER;
  } else if (align == SS_RIGHT) {
    format = DT_WORDBREAK | DT_RIGHT;
  }
  if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
  // These single-line flags are harmless, because each wrapped line is drawn separately in its own
  // line-high rectangle.
  if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
  return format;
}

int SkinLabel::DrawLabelText(HDC dc) {
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const Rect area = LabelTextArea(FromRECT(client), imageWidth_);
  const UINT format = FormatFromStyle();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, hasHoverColor_ && hover_ ? hoverColor_ : textColor_);
  fw::SelectScope selectFont(dc, GetLabelFont());

  RECT sample{};
  ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(kLabelSample), kLabelSampleCount, &sample,
              DT_CALCRECT);
  const int lineHeight = sample.bottom - sample.top;
  const int avgWidth = AverageCharWidth(sample.right - sample.left);
  // Candidate lines are measured single-line, so the result is their unwrapped width for
  // WrapLabelText to compare with the area.
  auto measure = [dc](u16view line) {
    RECT r{};
    const std::wstring wide = AsWide(line);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return static_cast<int>(r.right - r.left);
  };
  const auto lines = WrapLabelText(AsU16(text_), area.Width(), avgWidth, measure);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RECT r = ToRECT(LabelLineRect(area, static_cast<int>(i), lineHeight, lineGap_));
    const std::wstring wide = AsWide(lines[i]);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format);
  }
  // If GrowTo resizes the window, the repaint it requests finds the height sufficient and returns
  // without moving again.
  lastLines_ = static_cast<int>(lines.size());
  GrowTo(lastLines_, lineHeight);
  return 0;
}

void SkinLabel::GrowTo(int lines, int lineHeight) {
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  // The current height is the whole window rectangle, and it is compared with what lineCount lines
  // and their gaps need.
  const auto grown = LabelGrownHeight(r.bottom - r.top, lines, lineHeight, lineGap_);
  if (!grown) return;
  HWND parent = ::GetParent(hwnd());
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  ::MoveWindow(hwnd(), r.left, r.top, r.right - r.left, *grown, TRUE);
}

void SkinLabel::OnPaint() {
  fw::PaintDC paint(hwnd());
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  MemoryCanvas canvas(paint.get(), w, h);
  if (!canvas) return;
  // Saving and restoring the DC keeps whatever PaintParentBackground selects or changes from
  // affecting the image and text drawn next.
  const int saved = ::SaveDC(canvas.dc());
  PaintParentBackground(hwnd(), canvas.dc());
  ::RestoreDC(canvas.dc(), saved);
  if (imageList_) {
    const Point at = LabelImagePos(h, imageHeight_);
    ::ImageList_Draw(imageList_.get(), 0, canvas.dc(), at.x, at.y, ILD_TRANSPARENT);
  }
  DrawLabelText(canvas.dc());
  // Everything is drawn off-screen and shown in one copy, so the background, image and text never
  // appear half-drawn.
  canvas.CopyTo(paint.get());
}

bool SkinLabel::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  (void)wp;
  (void)lp;
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      result = 0;
      return true;
    case WM_ERASEBKGND:
      // The erase is claimed but not done, because OnPaint repaints the whole background itself.
      result = TRUE;
      return true;
    case WM_SETCURSOR:
      // The message is handled either way; when handCursor_ is off, no cursor is set here.
      if (handCursor_) ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    case WM_MOUSEMOVE:
      // Hover and leave tracking is requested once per entry, and tracking_ is cleared on
      // WM_MOUSELEAVE so the next entry asks again. Returning false lets default processing still
      // see the move.
      if (!tracking_) tracking_ = TrackHoverAndLeave(hwnd());
      return false;
    case WM_MOUSEHOVER:
      hover_ = true;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    case WM_MOUSELEAVE:
      hover_ = false;
      tracking_ = false;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace verev::skin
