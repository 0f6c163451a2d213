// The hall's painting, hit testing, mouse and size handling: the tab strip in
// the title band, the frame in the tab area and the title controls.
#include <windowsx.h>

#include "hall/hall_window_win.h"
#include "skin/skin_paint_win.h"

namespace verev::hall {

namespace {

void Place(HWND control, const skin::Box& b) {
  if (!control) return;
  ::MoveWindow(control, b.x, b.y, b.w, b.h, TRUE);
  ::InvalidateRect(control, nullptr, TRUE);
}

}  // namespace

POINT HallWindow::ClientPoint(LPARAM lp, bool screen) const {
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (screen) ::ScreenToClient(hwnd(), &pt);
  return pt;
}

bool HallWindow::OnMouseMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (!tabs_) return false;
  TabStripView& strip = tabs_->strip();
  TabModel& model = tabs_->model();
  const bool nonClient = msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONUP || msg == WM_NCMBUTTONUP ||
                         msg == WM_NCLBUTTONDBLCLK;
  bool inStrip = false;
  result = 0;
  switch (msg) {
    case WM_NCHITTEST:
      result = HitTest(lp);
      return true;
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
      if (const auto show = strip.OnPress(ClientPoint(lp, nonClient), model, HallPageVisible(), inStrip))
        ShowTabWindow(tabs_->FrameOf(size_t(*show)));
      return nonClient && inStrip;  // a client press always goes on to the default
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP:
      if (const auto close = strip.OnRelease(ClientPoint(lp, nonClient), model, inStrip))
        CloseTab(size_t(*close));
      return nonClient && inStrip;
    case WM_NCMBUTTONUP:
    case WM_MBUTTONUP:
      if (const auto close = strip.OnMiddleRelease(ClientPoint(lp, nonClient), model, inStrip))
        CloseTab(size_t(*close));
      return inStrip;
    case WM_NCLBUTTONDBLCLK:
    case WM_LBUTTONDBLCLK:
      return strip.SwallowsDoubleClick(ClientPoint(lp, nonClient), model);
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
      strip.OnLeave(msg == WM_MOUSELEAVE);
      return false;
    default:
      (void)wp;
      return false;
  }
}

LRESULT HallWindow::HitTest(LPARAM screenPoint) {
  const LRESULT r = SkinnedDialog::OnNcHitTest(screenPoint);
  tabs_->strip().OnHitTest(ClientPoint(screenPoint, true), tabs_->model(), r == HTCAPTION);
  return r;
}

bool HallWindow::OnFrameMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = PaintBackground(reinterpret_cast<HDC>(wp));
      return true;
    case WM_PAINT:
      if (!::IsIconic(hwnd())) return false;
      PaintIconic();
      result = 0;
      return true;
    case WM_QUERYDRAGICON:
      result = reinterpret_cast<LRESULT>(icon_);
      return true;
    case WM_SIZE:
      if (tabs_) tabs_->LayoutShown(hallPageWindow_);
      SkinnedDialog::OnMessage(msg, wp, lp, result);
      LayoutOnSize(LOWORD(lp));
      return true;
    case WM_WINDOWPOSCHANGING:
      result = 0;
      return EnforceMinimumSize(*reinterpret_cast<WINDOWPOS*>(lp));
    default:
      return false;
  }
}

BOOL HallWindow::PaintBackground(HDC target) {
  const auto draw = [this](HDC dc) {
    SkinnedDialog::OnEraseBkgnd(dc);
    if (tabs_) tabs_->strip().Paint(dc, tabs_->model());
  };
  // A title control's canvas asking for the background under it: off-screen
  // already, and it clips the drawing to its few pixels.
  if (skin::IsMemoryDC(target)) {
    draw(target);
    return TRUE;
  }
  RECT rc{};
  ::GetClientRect(hwnd(), &rc);
  // Only the invalid part: a tab switch invalidates two tabs of a hall that may
  // cover the screen.
  const std::optional<RECT> area = skin::DrawableArea(target, rc);
  if (!area) return TRUE;
  const skin::MemoryCanvas buffer(target, *area);
  if (!buffer) return SkinnedDialog::OnEraseBkgnd(target);
  buffer.ClipLike(target, hwnd());  // the shown tab's frame covers most of it
  draw(buffer.dc());
  buffer.CopyTo(target);
  return TRUE;
}

void HallWindow::PaintIconic() {
  fw::PaintDC dc(hwnd());
  Send(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
  RECT rc{};
  ::GetClientRect(hwnd(), &rc);
  const int cx = ::GetSystemMetrics(SM_CXICON);
  const int cy = ::GetSystemMetrics(SM_CYICON);
  ::DrawIcon(dc.get(), (rc.right - cx + 1) / 2, (rc.bottom - cy + 1) / 2, icon_);
}

void HallWindow::LayoutOnSize(int cx) {
  RECT win{};
  ::GetWindowRect(hwnd(), &win);
  const TitleResize step = titleSizer_.OnSize(cx, hideButton_.hwnd() != nullptr, osVersion_.dwMajorVersion < 6,
                                              {win.left, win.top, win.right, win.bottom});
  if (step.moveControls) {
    const TitleControls t = LayoutTitleControls(cx);
    Place(hideButton_.hwnd(), t.hide);
    Place(soundButton_.hwnd(), t.sound);
    Place(menuButton_.hwnd(), t.menu);
    Place(addAccountLabel_.hwnd(), t.addAccount);
    InvalidateTitleButtons();
  }
  if (step.desktopRepair) {
    const skin::Rect& r = *step.desktopRepair;
    const RECT rc{r.left, r.top, r.right, r.bottom};
    ::RedrawWindow(::GetDesktopWindow(), &rc, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

bool HallWindow::EnforceMinimumSize(WINDOWPOS& pos) const {
  if (!tabs_ || (pos.flags & SWP_NOSIZE)) return false;
  const auto raised = RaiseToMinimum(tabs_->model().Count(), {pos.cx, pos.cy});
  if (!raised) return false;
  pos.cx = raised->cx;
  pos.cy = raised->cy;
  return true;
}

}  // namespace verev::hall
