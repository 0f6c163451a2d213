#include "skin/dlg_ex_win.h"

#include <windowsx.h>

#include <cstring>
#include <string>

#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

namespace {

SIZE WindowSize(HWND hwnd) {
  RECT r{};
  ::GetWindowRect(hwnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

std::optional<ButtonSize> SizeOfButton(const CBtnEx& button) {
  if (!button.hwnd()) return std::nullopt;
  const SIZE s = WindowSize(button.hwnd());
  return ButtonSize{s.cx, s.cy};
}

std::optional<ButtonSize> StripStateSize(HBITMAP strip) {
  if (!strip) return std::nullopt;
  const SIZE s = BitmapSize(strip);
  return ButtonSize{s.cx / CBtnEx::kStateCount, s.cy};
}

// Reads skin pixels for the region scan; the bitmap stays selected for the scan only.
class PixelReader {
 public:
  explicit PixelReader(HBITMAP bitmap)
      : dc_(::CreateCompatibleDC(screen_.get())), select_(dc_.get(), bitmap) {}
  bool IsKey(int x, int y) const { return ::GetPixel(dc_.get(), x, y) == kSkinKey; }

 private:
  fw::WindowDC screen_{nullptr};
  fw::UniqueDC dc_;
  fw::SelectScope select_;
};

}  // namespace

CDlgEx::CDlgEx(UINT templateId, HWND parent) : fw::Dialog(templateId, parent) {}

CDlgEx::CDlgEx(std::vector<std::uint8_t> memoryTemplate, HWND parent)
    : fw::Dialog(std::move(memoryTemplate), parent) {}

CDlgEx::~CDlgEx() {
  // The window goes before the buttons and bitmaps it paints with.
  if (hwnd()) ::DestroyWindow(hwnd());
}

BOOL CDlgEx::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  HWND h = hwnd();
  const LONG_PTR style = ::GetWindowLongPtrW(h, GWL_STYLE);
  ::SetWindowLongPtrW(h, GWL_STYLE, (style & ~static_cast<LONG_PTR>(WS_CAPTION | DS_MODALFRAME)) |
                                        WS_MINIMIZEBOX);
  const LONG_PTR ex = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
  ::SetWindowLongPtrW(h, GWL_EXSTYLE,
                      ex & ~static_cast<LONG_PTR>(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE));
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  m_nMaxWidth = work.right - work.left;
  m_nMaxHeight = work.bottom - work.top;
  m_rcRestore = ToRECT(InitialRestoreRect(FromRECT(work)));
  return TRUE;
}

void CDlgEx::CreateTitleButton(CBtnEx& button, const std::optional<Rect>& rect, UINT id,
                               HBITMAP strip, const wchar_t* tip) {
  if (!rect) return;
  button.CreateImageButton(rect->right, rect->top, id, hwnd(), strip);
  button.SetToolTipText(tip);
}

bool CDlgEx::SetSkin(HBITMAP close, HBITMAP minimize, fw::UniqueBitmap background,
                     bool resizeToImage, bool stretch, fw::UniqueBitmap maximize,
                     fw::UniqueBitmap restore) {
  m_bStretch = stretch;
  m_bmpBack = std::move(background);
  const SIZE back = BitmapSize(m_bmpBack.get());
  RECT layout{};
  if (resizeToImage && m_bmpBack) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, back.cx, back.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layout = {0, 0, back.cx, back.cy};
  } else {
    ::GetClientRect(hwnd(), &layout);
  }
  ApplyWindowRegion();

  // Every title button goes, so that a re-skin without a strip leaves no stale one.
  m_btnClose.DestroyButton();
  m_btnMax.DestroyButton();
  m_btnMin.DestroyButton();
  const TitleButtonSizes sizes{StripStateSize(close), StripStateSize(maximize.get()),
                               StripStateSize(minimize)};
  const TitleButtonRects rects =
      PlaceTitleButtons(layout.right, sizes, {m_nBtnRight, m_nBtnTop, m_nBtnGap});
  CreateTitleButton(m_btnClose, rects.close, kIdTitleClose, close, L"关闭");
  CreateTitleButton(m_btnMax, rects.maximize, kIdTitleMaximize, maximize.get(), L"最大化");
  if (maximize) {
    m_bmpMax = std::move(maximize);
    m_bmpRestore = std::move(restore);
  }
  CreateTitleButton(m_btnMin, rects.minimize, kIdTitleMinimize, minimize, L"最小化");
  return true;
}

void CDlgEx::ApplyWindowRegion() {
  if (!m_bmpBack) return;
  const SIZE win = WindowSize(hwnd());
  const SIZE back = BitmapSize(m_bmpBack.get());
  fw::UniqueRgn region(::CreateRectRgn(0, 0, win.cx, win.cy));
  {
    PixelReader pixels(m_bmpBack.get());
    const auto cut = CornerPixelsToRemove(win.cx, win.cy, back.cx, back.cy,
                                          [&](int x, int y) { return pixels.IsKey(x, y); });
    for (const Point& p : cut) {
      fw::UniqueRgn dot(::CreateRectRgn(p.x, p.y, p.x + 1, p.y + 1));
      ::CombineRgn(region.get(), region.get(), dot.get(), RGN_DIFF);
    }
  }
  // The window owns the region from here on.
  if (::SetWindowRgn(hwnd(), region.get(), FALSE)) region.release();
}

void CDlgEx::InvalidateTitleButtons() {
  for (CBtnEx* b : {&m_btnClose, &m_btnMax, &m_btnMin}) {
    if (b->hwnd()) ::InvalidateRect(b->hwnd(), nullptr, TRUE);
  }
}

void CDlgEx::OnTitleClose() { ::PostMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void CDlgEx::OnTitleMinimize() { ::PostMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0); }

LRESULT CDlgEx::ToggleMaximize() {
  RECT target = m_rcRestore;
  if (!m_bMaximized) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    target = ToRECT(MaximizedRect(FromRECT(work), m_nMaxWidth, m_nMaxHeight));
  }
  ::MoveWindow(hwnd(), target.left, target.top, target.right - target.left,
               target.bottom - target.top, TRUE);
  UpdateMaxButton(!m_bMaximized);
  m_btnMax.ResetHover();
  m_bMaximized = !m_bMaximized;
  return 0;
}

void CDlgEx::UpdateMaxButton(bool maximized) {
  if (!m_btnMax.hwnd()) return;
  m_btnMax.SetImageStrip(maximized ? m_bmpRestore.get() : m_bmpMax.get(), false);
  m_btnMax.SetToolTipText(maximized ? L"还原" : L"最大化");
  ::InvalidateRect(m_btnMax.hwnd(), nullptr, FALSE);
}

int CDlgEx::DialogFontHeight() const {
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!font || !::GetObjectW(font, sizeof(lf), &lf)) return 0;
  return lf.lfHeight;
}

bool CDlgEx::HasSmallIcon() const {
  return ::SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0) != 0;
}

void CDlgEx::DrawSkin(HDC dc, int w, int h) const {
  const SIZE back = BitmapSize(m_bmpBack.get());
  fw::UniqueDC source(::CreateCompatibleDC(dc));
  fw::SelectScope select(source.get(), m_bmpBack.get());
  ::SetStretchBltMode(dc, COLORONCOLOR);
  for (const SkinPiece& p : SkinPieces(w, h, back.cx, back.cy, Frame(), m_bStretch)) {
    if (p.stretch) {
      ::StretchBlt(dc, p.dst.x, p.dst.y, p.dst.w, p.dst.h, source.get(), p.src.x, p.src.y,
                   p.src.w, p.src.h, SRCCOPY);
    } else {
      ::BitBlt(dc, p.dst.x, p.dst.y, p.dst.w, p.dst.h, source.get(), p.src.x, p.src.y, SRCCOPY);
    }
  }
}

void CDlgEx::DrawIconAndTitle(HDC dc) const {
  bool iconDrawn = false;
  HICON icon = reinterpret_cast<HICON>(::SendMessageW(hwnd(), WM_GETICON, ICON_SMALL, 0));
  if (icon && m_bShowIcon) {
    const Point at = TitleIconPos(Frame());
    ::DrawIconEx(dc, at.x, at.y, icon, 16, 16, 0, nullptr, DI_NORMAL);
    iconDrawn = true;
  }
  if (!m_bShowTitle) return;
  const std::wstring text = WindowText(hwnd());
  HFONT dialogFont = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  LOGFONTW lf{};
  if (!dialogFont || !::GetObjectW(dialogFont, sizeof(lf), &lf)) {
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  }
  lf.lfWeight = m_nTitleWeight;
  std::wcsncpy(lf.lfFaceName, L"微软雅黑", LF_FACESIZE - 1);
  fw::UniqueFont font(::CreateFontIndirectW(&lf));
  const Point at = TitleTextPos(Frame(), iconDrawn, lf.lfHeight);
  const int saved = ::SaveDC(dc);
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, m_crTitle);
  {
    fw::SelectScope selectFont(dc, font.get());
    ::TextOutW(dc, at.x, at.y, text.c_str(), static_cast<int>(text.size()));
  }
  ::RestoreDC(dc, saved);
}

BOOL CDlgEx::OnEraseBkgnd(HDC target) {
  const SIZE win = WindowSize(hwnd());
  if (!m_bmpBack) return FALSE;
  MemoryCanvas canvas(target, win.cx, win.cy);
  if (!canvas) return FALSE;
  DrawSkin(canvas.dc(), win.cx, win.cy);
  DrawIconAndTitle(canvas.dc());
  canvas.CopyTo(target);
  return TRUE;
}

LRESULT CDlgEx::OnNcHitTest(LPARAM screenPoint) {
  const LRESULT platform = DefaultProc(WM_NCHITTEST, 0, screenPoint);
  POINT pt{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  ::ScreenToClient(hwnd(), &pt);
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  const HitState state{client.right, client.bottom, m_bResizable, m_bMaximized};
  const int hit = HitTestFrame(pt.x, pt.y, state, Frame());
  return hit == kHitDefault ? platform : hit;
}

void CDlgEx::OnNcLButtonDown(WPARAM hit, LPARAM screenPoint) {
  if (const auto command = SizingCommandForHit(static_cast<int>(hit))) {
    ::SendMessageW(hwnd(), WM_SYSCOMMAND, *command, screenPoint);
  } else {
    DefaultProc(WM_NCLBUTTONDOWN, hit, screenPoint);
  }
  // The move or size loop has ended: this is where the window now rests.
  if (hwnd()) ::GetWindowRect(hwnd(), &m_rcRestore);
}

void CDlgEx::OnSize(int cx) {
  if (!m_bmpBack) return;
  ApplyWindowRegion();
  ::InvalidateRect(hwnd(), nullptr, TRUE);
  const TitleButtonLefts lefts = RelayTitleButtons(cx, m_nBtnRight, CurrentButtonSizes());
  auto move = [this](CBtnEx& button, const std::optional<int>& left) {
    if (!left || !button.hwnd()) return;
    RECT r{};
    ::GetWindowRect(button.hwnd(), &r);
    ::MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
    ::MoveWindow(button.hwnd(), *left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  };
  move(m_btnClose, lefts.close);
  move(m_btnMax, lefts.maximize);
  move(m_btnMin, lefts.minimize);
}

TitleButtonSizes CDlgEx::CurrentButtonSizes() const {
  return {SizeOfButton(m_btnClose), SizeOfButton(m_btnMax), SizeOfButton(m_btnMin)};
}

void CDlgEx::SetTitleText(const wchar_t* caption) {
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
  rect.right = client.right;
  ::InvalidateRect(hwnd(), &rect, TRUE);
}

bool CDlgEx::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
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
      if (wp == HTCAPTION && m_bResizable) {
        ToggleMaximize();
        result = 0;
        return true;
      }
      break;
    case WM_LBUTTONDBLCLK: {
      const int y = GET_Y_LPARAM(lp);
      if (m_bMaximized && (m_nTitleHeight == -1 || (y >= 0 && y < m_nTitleHeight))) ToggleMaximize();
      break;  // the default handling runs in every case
    }
    case WM_SIZE:
      result = DefaultProc(msg, wp, lp);
      OnSize(LOWORD(lp));
      return true;
    case WM_DRAWITEM:
      if (ReflectDrawItem(lp)) {
        result = TRUE;
        return true;
      }
      break;
    case WM_COMMAND:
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
