/*
 * Turns a dialog into a skinned window. OnInitDialog strips the system caption and frame and
 * records the work area; ApplySkin then stores the style and bitmaps, optionally sizes the window
 * to the background, cuts the key-coloured corners out of the window region and rebuilds the title
 * buttons. OnMessage routes erase, hit-test, non-client press, double-click, size, draw-item and
 * title-button commands to the handlers here, and passes anything else to fw::Dialog. Painting
 * goes through DrawSkin and DrawIconAndTitle, either straight into a memory DC or through an
 * off-screen canvas. The skinned maximise lives only in maximized_, maxSize_ and restoreRect_.
 */
#include "skin/skinned_dialog_win.h"

#include <windowsx.h>

#include <cstring>
#include <string>

#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

namespace {

// Outer size from GetWindowRect; a call that fails leaves r zeroed and gives 0 x 0.
SIZE WindowSize(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// A button without a window counts as absent, so relayout skips buttons that were never created or
// were destroyed by a re-skin.
std::optional<ButtonSize> SizeOfButton(const ImageButton& button) {
  if (!button.hwnd()) return std::nullopt;
  const SIZE s = WindowSize(button.hwnd());
  return ButtonSize{s.cx, s.cy};
}

// A strip holds kStateCount states side by side, so one state is the strip's width divided by that
// count; integer division drops any leftover columns. A null strip gives no size, and so no
// button.
std::optional<ButtonSize> StripStateSize(HBITMAP strip) {
  if (!strip) return std::nullopt;
  const SIZE s = BitmapSize(strip);
  return ButtonSize{s.cx / ImageButton::kStateCount, s.cy};
}

// Reads skin pixels for the region scan; the bitmap stays selected for the scan only.
class PixelReader {
 public:
  // Members are built in declaration order: the screen DC first, then a memory DC compatible with
  // it, then the bitmap selection. They are torn down in reverse, so the bitmap is deselected
  // before the memory DC is deleted.
  explicit PixelReader(HBITMAP bitmap)
      : dc_(::CreateCompatibleDC(screen_.get())), select_(dc_.get(), bitmap) {}
  bool IsKey(int x, int y) const { return ::GetPixel(dc_.get(), x, y) == kSkinKey; }

 private:
  // Must stay declared before dc_, whose initialiser reads it; reordering these fields would hand
  // CreateCompatibleDC an unbuilt handle.
  fw::WindowDC screen_{nullptr};
  fw::UniqueDC dc_;
  fw::SelectScope select_;
};

}  // namespace

SkinnedDialog::SkinnedDialog(UINT templateId, HWND parent) : fw::Dialog(templateId, parent) {}

SkinnedDialog::SkinnedDialog(std::vector<std::uint8_t> memoryTemplate, HWND parent)
    : fw::Dialog(std::move(memoryTemplate), parent) {}

SkinnedDialog::~SkinnedDialog() {
  // The window goes before the buttons and bitmaps it paints with.
  if (hwnd()) ::DestroyWindow(hwnd());
}

// The base runs first so the window exists before its styles are rewritten.
BOOL SkinnedDialog::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  HWND h = hwnd();
  // Removing WS_CAPTION and DS_MODALFRAME leaves no system frame, so the client area is the whole
  // window, while WS_MINIMIZEBOX keeps a minimise box on the captionless window.
  const LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
  ::SetWindowLongPtrW(h, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION | DS_MODALFRAME)) |
                                        WS_MINIMIZEBOX);
  const LONG_PTR ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
  ::SetWindowLongPtrW(h, GWL_EXSTYLE,
                      ex & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The work area's size replaces the header default; a later SetMaximumSize overrides it.
  maxSize_ = {work.right - work.left, work.bottom - work.top};
  // A first restore with no drag in between goes to this rectangle.
  restoreRect_ = ToRECT(InitialRestoreRect(FromRECT(work)));
  // Returning TRUE lets the dialog manager set the default focus.
  return TRUE;
}

void SkinnedDialog::CreateTitleButton(ImageButton& button, const std::optional<Rect>& rect, UINT id,
                               HBITMAP strip, const wchar_t* tip) {
  // No place means no strip or no room for that button; the button then has no window, and every
  // other method checks hwnd() before using it.
  if (!rect) return;
  button.CreateImageButton(rect->right, rect->top, id, hwnd(), strip);
  button.SetToolTipText(tip);
}

// The order matters: the window is sized before ApplyWindowRegion reads its size, and the buttons
// are placed against the resulting width.
void SkinnedDialog::ApplySkin(const SkinnedFrameStyle& style, SkinImages images) {
  style_ = style;
  images_ = std::move(images);
  const SIZE back = BitmapSize(images_.background.get());
  RECT layout{};
  // Sizing to the background happens only when there is a background; otherwise the current client
  // rectangle sets the right edge for the buttons.
  if (style_.sizeToBackground && images_.background) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, back.cx, back.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layout = {0, 0, back.cx, back.cy};
  } else {
    ::GetClientRect(hwnd(), &layout);
  }
  ApplyWindowRegion();

  // Every title button goes, so that a re-skin without a strip leaves no stale one.
  closeButton_.DestroyButton();
  maxButton_.DestroyButton();
  minButton_.DestroyButton();
  // Sizes come from the strips, so a null strip gives nullopt, and PlaceTitleButtons leaves that
  // button out.
  const TitleButtonSizes sizes{StripStateSize(images_.close.get()),
                               StripStateSize(images_.maximize.get()),
                               StripStateSize(images_.minimize.get())};
  const TitleButtonRects rects = PlaceTitleButtons(layout.right, sizes, style_.buttons);
  CreateTitleButton(closeButton_, rects.close, kIdTitleClose, images_.close.get(), L"关闭");
  CreateTitleButton(maxButton_, rects.maximize, kIdTitleMaximize, images_.maximize.get(),
                    L"最大化");
  CreateTitleButton(minButton_, rects.minimize, kIdTitleMinimize, images_.minimize.get(),
                    L"最小化");
}

// Only the title band, border and spacing differ from the defaults; the frame stays non-resizable
// and still shows its icon and title.
SkinnedFrameStyle TitledFrameStyle() {
  SkinnedFrameStyle style;
  style.titleHeight = 30;
  style.border = 4;
  style.buttons = {0, 0, 0};
  return style;
}

// Starts from the full window rectangle and subtracts one 1 x 1 region for each pixel that
// CornerPixelsToRemove returns. It is called again on every WM_SIZE, because the corners move with
// the window's size.
void SkinnedDialog::ApplyWindowRegion() {
  if (!images_.background) return;
  const SIZE win = WindowSize(hwnd());
  const SIZE back = BitmapSize(images_.background.get());
  // If SetWindowRgn fails, UniqueRgn still deletes the region when it goes out of scope.
  fw::UniqueRgn region(::CreateRectRgn(0, 0, win.cx, win.cy));
  {
    // The inner block ends the scan before the region is set. A bitmap can be selected into only
    // one memory DC at a time, so DrawSkin could not select it while this reader held it.
    PixelReader pixels(images_.background.get());
    const auto cut = CornerPixelsToRemove(win.cx, win.cy, back.cx, back.cy,
                                          [&](int x, int y) { return pixels.IsKey(x, y); });
    // Each cut pixel costs one CombineRgn, so the cost grows with the number of key-coloured
    // corner pixels.
    for (const Point& p : cut) {
      fw::UniqueRgn dot(::CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1));
      ::CombineRgn(region.get(), region.get(), dot.get(), RGN_DIFF);
    }
  }
  // The window owns the region from here on.
  if (::SetWindowRgn(hwnd(), region.get(), FALSE)) region.release();
}

// Erasing with TRUE makes each live button repaint its background as well as its face.
void SkinnedDialog::InvalidateTitleButtons() {
  for (ImageButton* b : {&closeButton_, &maxButton_, &minButton_}) {
    if (b->hwnd()) ::InvalidateRect(b->hwnd(), nullptr, TRUE);
  }
}

// Posted, not sent, so the button's click handling returns before the system command closes the
// window.
void SkinnedDialog::OnTitleClose() { ::PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void SkinnedDialog::OnTitleMinimize() { ::PostMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }

// The target is chosen from the state before the flip: the work-area fit when not maximised,
// restoreRect_ otherwise. MoveWindow sends WM_SIZE, so OnSize recomputes the region and moves the
// buttons. maximized_ flips last, and restoreRect_ is not touched here.
LRESULT SkinnedDialog::ToggleMaximize() {
  RECT target = restoreRect_;
  if (!maximized_) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    target = ToRECT(MaximizedRect(FromRECT(work), maxSize_.cx, maxSize_.cy));
  }
  ::MoveWindow(hwnd(), target.left, target.top, target.right - target.left,
               target.bottom - target.top, TRUE);
  // Passes the new state, so a maximised window shows the restore strip and its tooltip.
  UpdateMaxButton(!maximized_);
  maxButton_.ResetHover();
  maximized_ = !maximized_;
  return 0;
}

void SkinnedDialog::UpdateMaxButton(bool maximized) {
  if (!maxButton_.hwnd()) return;
  maxButton_.SetImageStrip(maximized ? images_.restore.get() : images_.maximize.get(), false);
  maxButton_.SetToolTipText(maximized ? L"还原" : L"最大化");
  ::InvalidateRect(maxButton_.hwnd(), nullptr, FALSE);
}

// LOGFONT heights may be negative (a character height rather than a cell height); the value goes
// through unchanged.
int SkinnedDialog::DialogFontHeight() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!font || !::GetObjectW(font, sizeof(lf), &lf)) return 0;
  return lf.lfHeight;
}

bool SkinnedDialog::HasSmallIcon() const {
  return ::SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0) != 0;
}

// Source rectangles come from the background bitmap and destination rectangles from the window
// size. SkinPieces marks each piece as stretched or copied one to one.
void SkinnedDialog::DrawSkin(HDC dc, int w, int h) const {
  const SIZE back = BitmapSize(images_.background.get());
  // With no drawable part, nothing is selected or drawn.
  const std::optional<RECT> area = DrawableArea(dc, {0, 0, w, h});
  if (!area) return;
  // The bitmap stays selected for the whole loop; the scope deselects it before the source DC is
  // deleted.
  fw::UniqueDC source(::CreateCompatibleDC(dc));
  fw::SelectScope select(source.get(), images_.background.get());
  ::SetStretchBltMode(dc, COLORONCOLOR);
  for (const SkinPiece& p : SkinPieces(w, h, back.cx, back.cy, Frame(), style_.stretchBackground)) {
    // A piece nobody sees (outside the drawable part, or under a child of a
    // window that clips its children, as the hall's tab frame covers the centre)
    // costs a stretch of up to the whole window for nothing.
    const RECT piece{p.dst.x, p.dst.y, p.dst.x + p.dst.w, p.dst.y + p.dst.h};
    if (!::RectVisible(dc, &piece)) continue;
    // COLORONCOLOR drops the rows and columns that a shrink eliminates instead of blending them.
    if (p.stretch) {
      ::StretchBlt(dc, p.dst.x, p.dst.y, p.dst.w, p.dst.h, source.get(), p.src.x, p.src.y,
                   p.src.w, p.src.h, SRCCOPY);
    } else {
      ::BitBlt(dc, p.dst.x, p.dst.y, p.dst.w, p.dst.h, source.get(), p.src.x, p.src.y, SRCCOPY);
    }
  }
}

void SkinnedDialog::DrawIconAndTitle(HDC dc) const {
  bool iconDrawn = false;
  HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0));
  // The icon is drawn only when it exists and showIcon is set; iconDrawn then moves the title text
  // to the right of it.
  if (icon && style_.showIcon) {
    const Point at = TitleIconPos(Frame());
    ::DrawIconEx(dc, at.x, at.y, icon, 16, 16, 0, nullptr, DI_NORMAL);
    iconDrawn = true;
  }
  if (!style_.showTitle) return;
  const std::wstring text = WindowText(hwnd());
  HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  // Without a dialog font, or if GetObjectW fails, the stock GUI font's LOGFONT is used, so lf
  // always starts from a real font.
  if (!dialogFont || !::GetObjectW(dialogFont, sizeof(lf), &lf)) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  }
  // Only the weight and face are overridden; height and charset stay the dialog font's.
  lf.lfWeight = style_.titleWeight;
  // wcsncpy pads the rest of the field with zeros when the name is shorter, so lfFaceName stays
  // terminated.
  std::wcsncpy(lf.lfFaceName, L"微软雅黑", LF_FACESIZE - 1);
  fw::UniqueFont font(::CreateFontIndirectW(&lf));
  const Point at = TitleTextPos(Frame(), iconDrawn, lf.lfHeight);
  // SaveDC and RestoreDC undo the background mode and text colour set below, so the caller's DC
  // comes back unchanged.
  const int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, style_.titleColor);
  {
    // The inner scope deselects the title font before RestoreDC and before UniqueFont deletes it.
    fw::SelectScope selectFont(dc, font.get());
    ::TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  }
  ::RestoreDC(dc, saved);
}

BOOL SkinnedDialog::OnEraseBkgnd(HDC target) {
  const SIZE win = WindowSize(hwnd());
  // FALSE without a background tells the system nothing was erased.
  if (!images_.background) return FALSE;
  // Memory DCs get the whole window painted at the origin; PaintParentBackground relies on this to
  // give a child its part of the background.
  if (IsMemoryDC(target)) {  // a child's canvas or a caller's buffer
    const int saved = ::SaveDC(target);
    DrawSkin(target, win.cx, win.cy);
    DrawIconAndTitle(target);
    ::RestoreDC(target, saved);
    return TRUE;
  }
  // Only what the target can show: a paint of a small invalid part of a window
  // that may cover the screen draws that part.
  const std::optional<RECT> area = DrawableArea(target, {0, 0, win.cx, win.cy});
  // With no visible part, TRUE is still returned, so nothing else erases.
  if (!area) return TRUE;
  // Painting off screen and copying once means the screen never shows a half-drawn frame.
  MemoryCanvas canvas(target, *area);
  if (!canvas) return FALSE;
  // The canvas copies the target's clipping, so RectVisible in DrawSkin skips the same pieces it
  // would skip on screen.
  canvas.ClipLike(target, hwnd());
  DrawSkin(canvas.dc(), win.cx, win.cy);
  DrawIconAndTitle(canvas.dc());
  canvas.CopyTo(target);
  return TRUE;
}

LRESULT SkinnedDialog::OnNcHitTest(LPARAM screenPoint) {
  // The default result is computed up front so it can be returned whenever the frame rules leave
  // the point alone.
  const LRESULT platform = DefaultProc(WM_NCHITTEST, 0, screenPoint);
  POINT pt{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  ::ScreenToClient(hwnd(), &pt);
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  // maximized_ is part of the state: when maximised, the title band and edges return HTCLIENT, so
  // the window can neither be dragged nor resized.
  const HitState state{client.right, client.bottom, style_.resizable, maximized_};
  const int hit = HitTestFrame(pt.x, pt.y, state, Frame());
  return hit == kHitDefault ? platform : hit;
}

// Sizing hits go through WM_SYSCOMMAND, sent synchronously, so the system's move or size loop has
// ended by the time the call returns. Any other code goes to the default handling.
void SkinnedDialog::OnNcLButtonDown(WPARAM hit, LPARAM screenPoint) {
  if (const auto command = SizingCommandForHit(static_cast<int>(hit))) {
    ::SendMessageW(hwnd(), WM_SYSCOMMAND, *command, screenPoint);
  } else {
    DefaultProc(WM_NCLBUTTONDOWN, hit, screenPoint);
  }
  // The move or size loop has ended: this is where the window now rests.
  if (hwnd()) ::GetWindowRect(hwnd(), &restoreRect_);
}

// cx is the client width, which equals the window width because the frame is stripped. Buttons
// move only horizontally and keep their top and size; for example, at 500 pixels wide the close
// button ends at 500 and the minimise button at 500 - 33 - 27.
void SkinnedDialog::OnSize(int cx) {
  if (!images_.background) return;
  ApplyWindowRegion();
  ::InvalidateRect(hwnd(), nullptr, TRUE);
  // Sizes are read from the live buttons, so a button without a window gets no new left edge.
  const TitleButtonLefts lefts = RelayTitleButtons(cx, style_.buttons.right, CurrentButtonSizes());
  auto move = [this](ImageButton& button, const std::optional<int>& left) {
    if (!left || !button.hwnd()) return;
    RECT r{};
    ::GetWindowRect(button.hwnd(), &r);
    ::MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(button.hwnd(), *left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  };
  move(closeButton_, lefts.close);
  move(maxButton_, lefts.maximize);
  move(minButton_, lefts.minimize);
}

// Uses the buttons' actual window sizes rather than the strips, so relayout keeps the sizes they
// were created with.
TitleButtonSizes SkinnedDialog::CurrentButtonSizes() const {
  return {SizeOfButton(closeButton_), SizeOfButton(maxButton_), SizeOfButton(minButton_)};
}

// A null caption sets empty text. The invalid rectangle starts at the title position, and
// DT_CALCRECT grows it to the new text's width and line height.
void SkinnedDialog::SetTitleText(const wchar_t* caption) {
  ::SetWindowTextW(hwnd(), caption ? caption : L"");
  const int fontHeight = DialogFontHeight();
  const Point at = TitleTextPos(Frame(), HasSmallIcon(), fontHeight);
  RECT rect{at.x, at.y, at.x, at.y};
  {
    fw::WindowDC dc(hwnd());
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
    fw::SelectScope selectFont(dc.get(), font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    const std::wstring text = caption ? caption : L"";
    ::DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT);
  }
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  // Widened to the client's right edge, so any longer previous title is erased as well.
  rect.right = client.right;
  ::InvalidateRect(hwnd(), &rect, TRUE);
}

// Returning true means result holds the answer; every case that breaks falls through to
// fw::Dialog::OnMessage.
bool SkinnedDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = OnEraseBkgnd(reinterpret_cast<HDC>(wp));
      return true;
    case WM_NCHITTEST:
      result = OnNcHitTest(lp);
      return true;
    case WM_NCLBUTTONDOWN:
      OnNcLButtonDown(wp, lp);
      result = 0;
      return true;
    case WM_NCLBUTTONDBLCLK:
      // Only resizable frames maximise from the title band; otherwise the double-click goes on to
      // the base.
      if (wp == HTCAPTION && style_.resizable) {
        ToggleMaximize();
        result = 0;
        return true;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      const int y = GET_Y_LPARAM(lp);
      // While maximised, the title band hit-tests as client, so its double-click arrives here.
      // titleHeight -1 makes any y count as the title band.
      if (maximized_ && (style_.titleHeight == -1 || (y >= 0 && y < style_.titleHeight))) ToggleMaximize();
      break;  // the default handling runs in every case
    }
    case WM_SIZE:
      // The default handling runs first, and its result is kept; OnSize only follows up with the
      // region and button layout.
      result = DefaultProc(msg, wp, lp);
      OnSize(LOWORD(lp));
      return true;
    case WM_DRAWITEM:
      // When ReflectDrawItem handles the item, TRUE tells the sender it was drawn; otherwise the
      // base sees the message.
      if (ReflectDrawItem(lp)) {
        result = TRUE;
        return true;
      }
      break;
    case WM_COMMAND:
      // Only clicks carrying the three title-button ids are taken here; every other command goes
      // on to the base.
      if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
          case kIdTitleClose: OnTitleClose(); result = 0; return true;
          case kIdTitleMinimize: OnTitleMinimize(); result = 0; return true;
          case kIdTitleMaximize: ToggleMaximize(); result = 0; return true;
          default: break;
        }
      }
      break;
    default:
      break;
  }
  return fw::Dialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::skin
