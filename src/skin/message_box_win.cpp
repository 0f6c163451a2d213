/*
 * Builds and runs a skinned message box. SkinMessageBox loads the skin bitmaps, moves them into a
 * CMessageBox and returns its modal result. OnInitDialog applies the skin and title, measures the
 * text in the dialog's font, sizes the dialog with MessageBoxSize from the text and one button
 * state, then creates the buttons that MessageBoxButtons lays out. The text is not drawn by a
 * child control; PaintText draws it line by line after the default paint on every WM_PAINT. Clicks
 * on the two button IDs end the dialog with MessageBoxResult's value for the type and button.
 */
#include "skin/message_box_win.h"

#include "base/wide_win.h"
#include "fw/app_win.h"
#include "res/resource.h"
#include "skin/msgbox_layout.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

int SkinMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  HINSTANCE instance = fw::Instance();
  // The same strip is loaded twice because each button's member takes ownership of its own copy.
  fw::UniqueBitmap button1 = LoadSkinBitmap(instance, IDP_BTN_TEXT);
  fw::UniqueBitmap button2 = LoadSkinBitmap(instance, IDP_BTN_TEXT);
  fw::UniqueBitmap close = LoadSkinBitmap(instance, IDP_BTN_CLOSE);
  fw::UniqueBitmap background = LoadSkinBitmap(instance, IDP_FRAME_LIGHT);
  CMessageBox box(owner);
  box.SetContent(type, caption, text, std::move(background), std::move(close), std::move(button1),
                 std::move(button2));
  return static_cast<int>(box.DoModal());
}

CMessageBox::CMessageBox(HWND parent) : CDlgEx(IDD_MESSAGEBOX, parent) {}

void CMessageBox::SetContent(UINT type, const wchar_t* caption, const wchar_t* text,
                             fw::UniqueBitmap background, fw::UniqueBitmap close,
                             fw::UniqueBitmap button1, fw::UniqueBitmap button2) {
  m_nType = type;
  m_strCaption = caption ? caption : L"";
  m_strText = text ? text : L"";
  m_hbmBack = std::move(background);
  m_hbmClose = std::move(close);
  m_hbmBtn1 = std::move(button1);
  m_hbmBtn2 = std::move(button2);
  m_crText = RGB(0, 0, 0);
}

// DT_CALCRECT on an empty rect without word-break flags breaks only at explicit line breaks,
// giving the widest line's width and the total height; the caller must select the font first.
SIZE CMessageBox::MeasureText(HDC dc) const {
  RECT r{};
  ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &r, DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

BOOL CMessageBox::OnInitDialog() {
  CDlgEx::OnInitDialog();
  m_nTitleHeight = 30;
  m_nBorder = 4;
  m_nBtnRight = 0;
  m_nBtnTop = 0;
  m_nBtnGap = 0;
  // m_hbmBack is moved into SetSkin, so the box no longer holds the background afterwards; the
  // close strip is only borrowed.
  SetSkin(m_hbmClose.get(), nullptr, std::move(m_hbmBack), false, true, {}, {});
  SetTitleText(m_strCaption.c_str());
  m_nLines = CountMessageLines(AsU16(m_strText));

  // May be null when the template sets no font; both measuring and PaintText then fall back to
  // DEFAULT_GUI_FONT, so the two agree.
  m_pFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  SIZE text{};
  {
    // Scoped so the DC and font selection are released before the window is resized.
    fw::WindowDC dc(hwnd());
    fw::SelectScope selectFont(dc.get(), m_pFont ? m_pFont : ::GetStockObject(DEFAULT_GUI_FONT));
    text = MeasureText(dc.get());
  }
  const SIZE strip = BitmapSize(m_hbmBtn1.get());
  // One button is a single state of the strip: width / kStateCount by full height.
  const int btnW = strip.cx / CBtnEx::kStateCount;
  const int btnH = strip.cy;
  const Size size = MessageBoxSize(text.cx, text.cy, btnW, btnH, m_nLines);
  ::SetWindowPos(hwnd(), nullptr, 0, 0, size.w, size.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Must follow the resize, because PlaceButtons lays out against the final client rect.
  PlaceButtons(btnW, btnH);
  AddHiddenTextLabel();
  return TRUE;
}

// The text is painted by the box itself; a hidden static child carries the same
// text so that screen readers and UI automation can read it, as they can in the
// system's own message box.
void CMessageBox::AddHiddenTextLabel() {
  ::CreateWindowExW(0, L"STATIC", m_strText.c_str(), WS_CHILD | SS_LEFT, 0, 0, 0, 0, hwnd(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMessageTextId)), fw::Instance(), nullptr);
}

// Each layout entry is routed by ID: kMsgButton1 goes to m_btn1 with its strip, and any other ID
// to m_btn2. A button whose create fails is skipped; resizing sets it to one strip state.
void CMessageBox::PlaceButtons(int btnW, int btnH) {
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  for (const MsgButton& b : MessageBoxButtons(m_nType, client.right, client.bottom, btnW, btnH)) {
    CBtnEx& button = b.id == kMsgButton1 ? m_btn1 : m_btn2;
    HBITMAP strip = b.id == kMsgButton1 ? m_hbmBtn1.get() : m_hbmBtn2.get();
    const RECT rect{b.box.x, b.box.y, b.box.x + b.box.w, b.box.y + b.box.h};
    if (!button.CreateButton(rect, static_cast<UINT>(b.id), hwnd())) continue;
    button.SetImageStrip(strip, true);
    button.m_strText = AsWide(b.caption);
    ::InvalidateRect(button.hwnd(), nullptr, TRUE);
  }
}

// Each line gets its own rect from MessageLineRect, based on the measured size of the whole text
// and the line count stored in OnInitDialog; flags 0 draws left-aligned and top-aligned without
// expanding tabs.
void CMessageBox::PaintText() {
  fw::WindowDC dc(hwnd());
  fw::SelectScope selectFont(dc.get(), m_pFont ? m_pFont : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc.get(), TRANSPARENT);
  ::SetTextColor(dc.get(), m_crText);
  const SIZE text = MeasureText(dc.get());
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const auto lines = SplitMessageLines(AsU16(m_strText));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    RECT r = ToRECT(MessageLineRect(client.right, text.cx, text.cy, m_nLines, static_cast<int>(i)));
    const std::wstring line = AsWide(lines[i]);
    ::DrawTextW(dc.get(), line.c_str(), static_cast<int>(line.size()), &r, 0);
  }
}

bool CMessageBox::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_PAINT:
      // The default paint runs first so the skin is in place; the text is then drawn over it
      // through a window DC.
      result = DefaultProc(msg, wp, lp);
      PaintText();
      return true;
    case WM_CLOSE:
      EndDialog(IDCANCEL);
      result = 0;
      return true;
    case WM_COMMAND:
      // Only BN_CLICKED from the two button IDs closes the box; other commands fall through to
      // CDlgEx.
      if (HIWORD(wp) == BN_CLICKED && (LOWORD(wp) == kMsgButton1 || LOWORD(wp) == kMsgButton2)) {
        EndDialog(MessageBoxResult(m_nType, LOWORD(wp)));
        result = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return CDlgEx::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::skin
