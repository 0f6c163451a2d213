/*
 * Runs the skinned message box on Windows. SkinMessageBox loads the skin bitmaps, hands them to a
 * SkinMessageBoxDialog and runs it modally. OnInitDialog skins the frame, measures the text in the
 * dialog font, sizes the window through MessageBoxSize, and creates the image buttons and a hidden
 * static with the text. Each WM_PAINT lets the default painting run first and then draws the text
 * lines over it; clicks end the dialog through MessageBoxResult. The empty OnOK and OnCancel keep
 * Enter and Esc from closing it.
 */
#include "skin/skin_message_box_win.h"

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "res/resource.h"
#include "skin/skin_message_box.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

int SkinMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  HINSTANCE instance = fw::Instance();
  // The same resource is loaded twice, so each button strip is a separate bitmap owned by its own
  // member.
  fw::UniqueBitmap button1 = LoadSkinBitmap(instance, IDP_BTN_TEXT);
  fw::UniqueBitmap button2 = LoadSkinBitmap(instance, IDP_BTN_TEXT);
  fw::UniqueBitmap close = LoadSkinBitmap(instance, IDP_BTN_CLOSE);
  fw::UniqueBitmap background = LoadSkinBitmap(instance, IDP_FRAME_LIGHT);
  SkinMessageBoxDialog box(owner);
  box.SetContent(type, caption, text, std::move(background), std::move(close), std::move(button1),
                 std::move(button2));
  // The modal result is returned unchanged: MessageBoxResult's value for a button, or IDCANCEL
  // from WM_CLOSE.
  return static_cast<int>(box.DoModal());
}

SkinMessageBoxDialog::SkinMessageBoxDialog(HWND parent) : SkinnedDialog(IDD_MESSAGEBOX, parent) {}

void SkinMessageBoxDialog::SetContent(UINT type, const wchar_t* caption, const wchar_t* text,
                             fw::UniqueBitmap background, fw::UniqueBitmap close,
                             fw::UniqueBitmap button1, fw::UniqueBitmap button2) {
  type_ = type;
  // A null caption or text becomes an empty string.
  caption_ = caption ? caption : L"";
  text_ = text ? text : L"";
  backgroundBitmap_ = std::move(background);
  closeButtonBitmap_ = std::move(close);
  button1Bitmap_ = std::move(button1);
  button2Bitmap_ = std::move(button2);
  textColor_ = RGB(0, 0, 0);
}

SIZE SkinMessageBoxDialog::MeasureText(HDC dc) const {
  RECT r{};
  ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &r, DT_CALCRECT);
  return {r.right - r.left, r.bottom - r.top};
}

BOOL SkinMessageBoxDialog::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  // The background and close bitmaps are moved into the skin here and are empty afterwards. The
  // button bitmaps stay for PlaceButtons.
  ApplySkin(TitledFrameStyle(),
            {.background = std::move(backgroundBitmap_), .close = std::move(closeButtonBitmap_)});
  SetTitleText(caption_.c_str());
  lines_ = CountMessageLines(AsU16(text_));

  // The dialog's own font, kept only to select; it is never deleted here.
  fontObject_ = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  SIZE text{};
  {
    fw::WindowDC dc(hwnd());
    // The text is measured with the same font choice that PaintText later selects, so the window
    // fits what is painted.
    fw::SelectScope selectFont(dc.get(), fontObject_ ? fontObject_ : ::GetStockObject(DEFAULT_GUI_FONT));
    text = MeasureText(dc.get());
  }
  const SIZE strip = BitmapSize(button1Bitmap_.get());
  // The strip holds one image per state side by side, so one button is the strip width divided by
  // the state count.
  const int btnW = strip.cx / ImageButton::kStateCount;
  const int btnH = strip.cy;
  const Size size = MessageBoxSize(text.cx, text.cy, btnW, btnH, lines_);
  ::SetWindowPos(hwnd(), nullptr, 0, 0, size.w, size.h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  PlaceButtons(btnW, btnH);
  AddHiddenTextLabel();
  return TRUE;
}

// The text is painted by the box itself; a hidden static child carries the same
// text so that screen readers and UI automation can read it, as they can in the
// system's own message box.
void SkinMessageBoxDialog::AddHiddenTextLabel() {
  ::CreateWindowExW(0, L"STATIC", text_.c_str(), WS_CHILD | SS_LEFT, 0, 0, 0, 0, hwnd(),
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kMessageTextId)), fw::Instance(), nullptr);
}

void SkinMessageBoxDialog::PlaceButtons(int btnW, int btnH) {
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  // A client rectangle starts at 0,0, so right and bottom are its width and height.
  for (const MsgButton& b : MessageBoxButtons(type_, client.right, client.bottom, btnW, btnH)) {
    ImageButton& button = b.id == kMsgButton1 ? button1_ : button2_;
    HBITMAP strip = b.id == kMsgButton1 ? button1Bitmap_.get() : button2Bitmap_.get();
    const RECT rect{b.box.x, b.box.y, b.box.x + b.box.w, b.box.y + b.box.h};
    // A button that cannot be created is skipped, and the box still shows.
    if (!button.CreateButton(rect, static_cast<UINT>(b.id), hwnd())) continue;
    button.SetImageStrip(strip, true);
    button.text_ = AsWide(b.caption);
    ::InvalidateRect(button.hwnd(), nullptr, TRUE);
  }
}

void SkinMessageBoxDialog::PaintText() {
  fw::WindowDC dc(hwnd());
  fw::SelectScope selectFont(dc.get(), fontObject_ ? fontObject_ : ::GetStockObject(DEFAULT_GUI_FONT));
  ::SetBkMode(dc.get(), TRANSPARENT);
  ::SetTextColor(dc.get(), textColor_);
  // The text is measured again in the same font as OnInitDialog, so the lines land inside the area
  // the window was sized for.
  const SIZE text = MeasureText(dc.get());
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const auto lines = SplitMessageLines(AsU16(text_));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The pitch comes from lines_, the count that sized the window, with a trailing line feed
    // included.
    RECT r = ToRECT(MessageLineRect(client.right, text.cx, text.cy, lines_, static_cast<int>(i)));
    const std::wstring line = AsWide(lines[i]);
    ::DrawTextW(dc.get(), line.c_str(), static_cast<int>(line.size()), &r, 0);
  }
}

bool SkinMessageBoxDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_PAINT:
      // Default painting draws the skinned background first; the text is then drawn over it
      // through a window DC.
      result = DefaultProc(msg, wp, lp);
      PaintText();
      return true;
    case WM_CLOSE:
      // IDCANCEL is 2, so both WM_CLOSE and the title close answer like cancel.
      EndDialog(IDCANCEL);
      result = 0;
      return true;
    case WM_COMMAND:
      // Only clicks of the two message buttons end the dialog here; any other command goes to the
      // base class.
      if (HIWORD(wp) == BN_CLICKED && (LOWORD(wp) == kMsgButton1 || LOWORD(wp) == kMsgButton2)) {
        EndDialog(MessageBoxResult(type_, LOWORD(wp)));
        result = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::skin
