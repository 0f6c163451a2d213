/*
 * Connects TabStrip to a real hall window. It builds two image lists from three-cell bitmaps, owns
 * a tooltip whose one tool is the whole hall window, paints each tab into a given DC, and
 * translates mouse messages into TabStrip calls. Each mouse entry point converts the client POINT
 * and asks TabStrip. The state-changing ones then apply the reported repaints by invalidating
 * parts of the hall, and switch the tooltip on or off with a tab's caption. Init sets the hall
 * handle, the image lists and the tooltip that painting and the mouse handlers rely on.
 */
#include "hall/tab_strip_win.h"

#include <commctrl.h>

#include "base/wide_win.h"

namespace verev::hall {

namespace {

// Pixels of this colour in either bitmap become transparent in the image list.
constexpr COLORREF kKeyColour = RGB(255, 0, 255);
// Both bitmaps hold three cells side by side, matching the three TabCell values and the three
// close box cells.
constexpr int kCellsPerStrip = 3;
constexpr int kTipDelayMs = 500;

// The cell width is the bitmap width divided by three, so a 567-pixel tab strip yields 189-pixel
// cells. Any failure, including a null bitmap or one narrower than three pixels, returns an empty
// list.
fw::UniqueImageList ImageListFromStrip(HBITMAP strip) {
  BITMAP bm{};
  if (!strip || !::GetObjectW(strip, sizeof(bm), &bm) || bm.bmWidth < kCellsPerStrip) return {};
  fw::UniqueImageList list(
      ::ImageList_Create(bm.bmWidth / kCellsPerStrip, bm.bmHeight, ILC_COLOR24 | ILC_MASK, 0, 0));
  if (!list) return {};
  // AddMasked may alter the bitmap it is given; the caller's strip stays intact.
  fw::UniqueBitmap copy(static_cast<HBITMAP>(::CopyImage(strip, IMAGE_BITMAP, 0, 0, 0)));
  if (!copy || ::ImageList_AddMasked(list.get(), copy.get(), kKeyColour) < 0) return {};
  return list;
}

RECT ToRect(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
Point ToPoint(POINT p) { return {p.x, p.y}; }
int Count(const TabModel& m) { return static_cast<int>(m.Count()); }

// The tool is identified by the hall's own handle, so the tool added in Init and the text updates
// in SetTip refer to the same tool.
TTTOOLINFOW ToolFor(HWND hall) {
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = hall;
  ti.uId = reinterpret_cast<UINT_PTR>(hall);
  return ti;
}

}  // namespace

TabStripView::~TabStripView() {
  // The tooltip is owned by the hall and may already have been destroyed along with it, so
  // IsWindow is checked before destroying it here.
  if (tip_ && ::IsWindow(tip_)) ::DestroyWindow(tip_);
}

bool TabStripView::Init(HWND hall, HBITMAP tabs, HBITMAP closeBoxes) {
  hall_ = hall;
  tabs_ = ImageListFromStrip(tabs);
  closeBoxes_ = ImageListFromStrip(closeBoxes);
  // A repeated Init keeps the existing tooltip and only replaces the image lists.
  if (!tip_) {
    tip_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hall, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
  }
  if (tip_) {
    TTTOOLINFOW ti = ToolFor(hall);
    ti.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(tip_, TTM_SETDELAYTIME, TTDT_AUTOMATIC, MAKELPARAM(kTipDelayMs, 0));
  }
  // Returns true only when both image lists and the tooltip exist.
  return tabs_ && closeBoxes_ && tip_;
}

void TabStripView::Paint(HDC dc, const TabModel& model) const {
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hall_, WM_GETFONT, 0, 0));
  // Uses the hall's font if it has one, otherwise the stock GUI font, selected for the duration of
  // the loop.
  fw::SelectScope fontScope(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(DEFAULT_GUI_FONT));
  // A transparent background lets the caption sit on the tab image.
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  const int selected = static_cast<int>(model.Selected());
  for (int i = 0; i < Count(model); ++i) {
    const Rect tab = TabRect(i);
    // A tab switch repaints two tabs, and a title control's background none.
    const RECT whole = ToRect(tab);
    // Tabs that fall outside the clip region are skipped entirely.
    if (!::RectVisible(dc, &whole)) continue;
    ::ImageList_DrawEx(tabs_.get(), strip_.TabCellOf(i, selected), dc, tab.left, tab.top, kTabWidth,
                       kTabHeight, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    if (const auto cell = strip_.CloseCellOf(i)) {
      const Rect box = CloseBoxRect(i);
      ::ImageList_DrawEx(closeBoxes_.get(), *cell, dc, box.left, box.top, kCloseBoxSize,
                         kCloseBoxSize, CLR_NONE, CLR_NONE, ILD_TRANSPARENT);
    }
    const u16view caption = model.Caption(static_cast<size_t>(i));
    // Without DT_NOCLIP, DrawTextW clips to this rectangle, which ends where the close box begins.
    RECT text = ToRect(CaptionRect(i));
    ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(caption.data()), static_cast<int>(caption.size()),
                &text, DT_SINGLELINE | DT_LEFT);
  }
  ::SetBkMode(dc, oldMode);
}

void TabStripView::OnHitTest(POINT client, const TabModel& model, bool captionHit) {
  // GetKeyState's high bit is set while the button is down.
  const bool leftDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  const StripEffects fx = strip_.MouseMove(ToPoint(client), Count(model), leftDown);
  Apply(fx, model);
  // Leave tracking is requested once per stay in the client area, and not when the frame reported
  // the point as caption.
  if (fx.inStrip && !leaveTracked_ && !captionHit) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, hall_, HOVER_DEFAULT};
    leaveTracked_ = ::_TrackMouseEvent(&tme) != FALSE;
  }
}

std::optional<int> TabStripView::OnPress(POINT client, TabModel& model, bool hallPageVisible,
                                         bool& inStrip) {
  const StripEffects fx =
      strip_.Press(ToPoint(client), Count(model), static_cast<int>(model.Selected()), hallPageVisible);
  inStrip = fx.inStrip;
  // The model is updated before Apply, so later painting reads the new selection.
  if (fx.select) model.Select(static_cast<size_t>(*fx.select));
  Apply(fx, model);
  return fx.show;
}

std::optional<int> TabStripView::OnRelease(POINT client, const TabModel& model, bool& inStrip) const {
  const StripEffects fx = strip_.Release(ToPoint(client), Count(model));
  inStrip = fx.inStrip;
  return fx.close;
}

std::optional<int> TabStripView::OnMiddleRelease(POINT client, const TabModel& model,
                                                 bool& inStrip) const {
  const StripEffects fx = strip_.MiddleRelease(ToPoint(client), Count(model));
  inStrip = fx.inStrip;
  return fx.close;
}

bool TabStripView::SwallowsDoubleClick(POINT client, const TabModel& model) const {
  return strip_.DoubleClick(ToPoint(client), Count(model)).inStrip;
}

// Only a client WM_MOUSELEAVE ends the TME_LEAVE request made in OnHitTest, so only that message
// lets a new request be made.
void TabStripView::OnLeave(bool clientLeave) {
  for (const Rect& r : strip_.Leave().repaint) Invalidate(r);
  if (clientLeave) leaveTracked_ = false;
}

void TabStripView::RelayEvent(const MSG& msg) const {
  if (tip_) ::SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void TabStripView::Apply(const StripEffects& fx, const TabModel& model) {
  for (const Rect& r : fx.repaint) Invalidate(r);
  // tipTab is only meaningful with kShow, where MouseMove set it to the hovered tab.
  if (fx.tip == TipChange::kShow) SetTip(true, model.Caption(static_cast<size_t>(fx.tipTab)));
  if (fx.tip == TipChange::kHide) SetTip(false, {});
}

void TabStripView::Invalidate(const Rect& r) const {
  // The strip is painted while erasing the background, so the erase is asked for.
  const RECT rc = ToRect(r);
  ::InvalidateRect(hall_, &rc, TRUE);
}

void TabStripView::SetTip(bool on, u16view text) const {
  if (!tip_) return;
  ::SendMessageW(tip_, TTM_ACTIVATE, on ? TRUE : FALSE, 0);
  if (!on) return;
  // The converted string must outlive the send, because the tool info points into it.
  const std::wstring wide = AsWide(text);
  TTTOOLINFOW ti = ToolFor(hall_);
  ti.lpszText = const_cast<wchar_t*>(wide.c_str());
  ::SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

}  // namespace verev::hall
