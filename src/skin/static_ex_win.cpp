/*
 * Paints a subclassed static control entirely by itself. On WM_PAINT it fills an off-screen canvas
 * with the parent's background, draws the optional image and then the text, wrapped line by line,
 * and copies the canvas to the screen. Wrapping, line rectangles, image placement and growth come
 * from the label layout helpers. After each paint the window may be made taller to fit the lines
 * drawn. Hover state follows the mouse hover and leave messages and selects m_crHover when
 * m_bHoverColor is set. The font is built once and cached in m_font, so later changes to the font
 * fields only take effect once m_font is reset.
 */
#include "skin/static_ex_win.h"

#include <commctrl.h>

#include <cstring>

#include "base/wide_win.h"
#include "skin/btn_ex_win.h"
#include "skin/label_layout.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

// The painted text is m_strText, which is read from the window only here; text set on the window
// afterwards must also be stored in m_strText to be drawn.
void CStaticEx::OnSubclassed() { m_strText = WindowText(hwnd()); }

bool CStaticEx::SetImageStrip(HBITMAP bitmap) {
  if (!bitmap) return false;
  // The width later shifts the text area right through LabelTextArea, and the height places the
  // image vertically in OnPaint.
  const SIZE size = BitmapSize(bitmap);
  m_nImageWidth = size.cx;
  m_nImageHeight = size.cy;
  m_imgList = MakeKeyedImageList(bitmap, 1);
  return true;
}

HFONT CStaticEx::GetLabelFont() {
  // Cached after the first call: m_nFontHeight, m_nFontWeight and m_bUnderline are read only when
  // m_font is empty.
  if (m_font) return m_font.get();
  // Starts from the window's own font, or the stock system font when the control has none, so
  // unset fields keep that font's values.
  HFONT windowFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  ::GetObjectW(windowFont ? static_cast<HGDIOBJ>(windowFont) : ::GetStockObject(SYSTEM_FONT),
               sizeof(lf), &lf);
  // The sentinels 0 for height and -1 for weight mean "keep the base font's value".
  if (m_nFontHeight != 0) lf.lfHeight = m_nFontHeight;
  if (m_nFontWeight != -1) lf.lfWeight = m_nFontWeight;
  if (m_bUnderline) lf.lfUnderline = TRUE;
  // The face name is always replaced; copying at most LF_FACESIZE - 1 characters into the
  // zero-initialised lf leaves the last element as the terminator.
  std::wcsncpy(lf.lfFaceName, L"微软雅黑", LF_FACESIZE - 1);
  m_font.reset(::CreateFontIndirectW(&lf));
  return m_font.get();
}

// Maps the static styles onto DrawText flags; left alignment is the default. For example,
// SS_CENTER | SS_ENDELLIPSIS gives DT_WORDBREAK | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS.
UINT CStaticEx::FormatFromStyle() const {
  const LONG style = ::GetWindowLongW(hwnd(), GWL_STYLE);
  const LONG align = style & SS_TYPEMASK;
  UINT format = DT_WORDBREAK;
  if (align == SS_CENTER) {
    format = DT_WORDBREAK | DT_CENTER | DT_VCENTER;
  } else if (align == SS_RIGHT) {
    format = DT_WORDBREAK | DT_RIGHT;
  }
  if ((style & SS_ELLIPSISMASK) == SS_ENDELLIPSIS) format |= DT_END_ELLIPSIS;
  if ((style & SS_ELLIPSISMASK) == SS_PATHELLIPSIS) format |= DT_PATH_ELLIPSIS | DT_SINGLELINE;
  if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
  return format;
}

// Measures a fixed sample once to get the line height and an average character width, wraps
// m_strText to the area's width, and draws each line in its own rectangle. It records the line
// count and always returns 0.
int CStaticEx::DrawLabelText(HDC dc) {
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const Rect area = LabelTextArea(FromRECT(client), m_nImageWidth);
  const UINT format = FormatFromStyle();
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, m_bHoverColor && m_bHover ? m_crHover : m_crText);
  fw::SelectScope selectFont(dc, GetLabelFont());

  RECT sample{};
  ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(kLabelSample), kLabelSampleCount, &sample,
              DT_CALCRECT);
  const int lineHeight = sample.bottom - sample.top;
  const int avgWidth = AverageCharWidth(sample.right - sample.left);
  // Gives WrapLabelText the pixel width of a candidate line, measured as a single line with the
  // font selected above.
  auto measure = [dc](u16view line) {
    RECT r{};
    const std::wstring wide = AsWide(line);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, DT_CALCRECT | DT_SINGLELINE);
    return static_cast<int>(r.right - r.left);
  };
  const auto lines = WrapLabelText(AsU16(m_strText), area.Width(), avgWidth, measure);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RECT r = ToRECT(LabelLineRect(area, static_cast<int>(i), lineHeight, m_nLineGap));
    const std::wstring wide = AsWide(lines[i]);
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &r, format);
  }
  m_nLastLines = static_cast<int>(lines.size());
  // Runs after drawing, so a resize from GrowTo leads to another paint at the new height.
  GrowTo(m_nLastLines, lineHeight);
  return 0;
}

void CStaticEx::GrowTo(int lines, int lineHeight) {
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  // An empty result means the current height already fits, so the window is left alone.
  const auto grown = LabelGrownHeight(r.bottom - r.top, lines, lineHeight, m_nLineGap);
  if (!grown) return;
  HWND parent = ::GetParent(hwnd());
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  ::MoveWindow(hwnd(), r.left, r.top, r.right - r.left, *grown, TRUE);
}

void CStaticEx::OnPaint() {
  fw::PaintDC paint(hwnd());
  RECT r{};
  ::GetWindowRect(hwnd(), &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // The canvas is sized from the window rectangle. If it cannot be created, nothing is painted.
  MemoryCanvas canvas(paint.get(), w, h);
  if (!canvas) return;
  // Saving and restoring the DC keeps any state changed by the parent's background painting from
  // affecting the image and text.
  const int saved = ::SaveDC(canvas.dc());
  PaintParentBackground(hwnd(), canvas.dc());
  ::RestoreDC(canvas.dc(), saved);
  if (m_imgList) {
    const Point at = LabelImagePos(h, m_nImageHeight);
    ::ImageList_Draw(m_imgList.get(), 0, canvas.dc(), at.x, at.y, ILD_TRANSPARENT);
  }
  DrawLabelText(canvas.dc());
  canvas.CopyTo(paint.get());
}

// Returns true with result set when a message is handled here, and false to let default processing
// run.
bool CStaticEx::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  (void)wp;
  (void)lp;
  switch (msg) {
    case WM_PAINT:
      OnPaint();
      result = 0;
      return true;
    case WM_ERASEBKGND:
      // Reporting the background as erased avoids a separate erase, because OnPaint covers the
      // whole window.
      result = TRUE;
      return true;
    case WM_SETCURSOR:
      if (m_bHandCursor) ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
      result = TRUE;
      return true;
    case WM_MOUSEMOVE:
      // Tracking is requested once; m_bTracking is cleared only on WM_MOUSELEAVE. Returning false
      // keeps default mouse handling.
      if (!m_bTracking) m_bTracking = TrackHoverAndLeave(hwnd());
      return false;
    case WM_MOUSEHOVER:
      m_bHover = true;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    case WM_MOUSELEAVE:
      m_bHover = false;
      m_bTracking = false;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace verev::skin
