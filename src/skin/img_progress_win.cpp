/*
 * Paints a platform progress bar from two skin bitmaps over the parent's skin. SetImages takes
 * ownership of the track and fill images, sizes the window to the track, and caches a centred bar
 * rect. Each WM_PAINT composes, off-screen, the parent background, the keyed track and a fill
 * split into a start part and an end part. Range and position come from the control's own
 * PBM_GETRANGE and PBM_GETPOS, so callers drive it with ordinary progress messages.
 */
#include "skin/img_progress_win.h"

#include <commctrl.h>

#include "skin/progress_layout.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

// True is returned even for null bitmaps, which measure as zero size.
bool CImgProgress::SetImages(fw::UniqueBitmap track, fw::UniqueBitmap bar) {
  m_hbmTrack = std::move(track);
  m_hbmBar = std::move(bar);
  const SIZE t = BitmapSize(m_hbmTrack.get());
  const SIZE b = BitmapSize(m_hbmBar.get());
  if (hwnd()) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, t.cx, t.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_rcTrack = {0, 0, t.cx, t.cy};
  m_rcBar = ToRECT(ProgressBarRect(t.cx, t.cy, b.cx, b.cy));
  return true;
}

void CImgProgress::OnPaint() {
  fw::PaintDC paint(hwnd());
  // Drawing covers only the track's size, taken from m_rcTrack.
  MemoryCanvas canvas(paint.get(), m_rcTrack.right, m_rcTrack.bottom);
  if (!canvas) return;
  PaintParentBackground(hwnd(), canvas.dc());
  fw::UniqueDC source(::CreateCompatibleDC(paint.get()));
  // A missing track leaves just the parent background under the fill.
  if (m_hbmTrack) {
    fw::SelectScope select(source.get(), m_hbmTrack.get());
    ::TransparentBlt(canvas.dc(), 0, 0, m_rcTrack.right, m_rcTrack.bottom, source.get(), 0, 0,
                     m_rcTrack.right, m_rcTrack.bottom, kSkinKey);
  }
  PBRANGE range{};
  ::SendMessageW(hwnd(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  const int pos = static_cast<int>(::SendMessageW(hwnd(), PBM_GETPOS, 0, 0));
  const int barW = m_rcBar.right - m_rcBar.left;
  const int barH = m_rcBar.bottom - m_rcBar.top;
  // Positions outside the range clamp to an empty or full fill, and an empty range gives nothing.
  const ProgressFill fill = ProgressFillParts(barW, range.iLow, range.iHigh, pos);
  if (m_hbmBar && fill.fill > 0) {
    fw::SelectScope select(source.get(), m_hbmBar.get());
    // The bar's start and its end, so both rounded caps show at any length.
    if (fill.half > 0) {
      ::TransparentBlt(canvas.dc(), m_rcBar.left, m_rcBar.top, fill.half, barH, source.get(), 0,
                       0, fill.half, barH, kSkinKey);
    }
    ::TransparentBlt(canvas.dc(), m_rcBar.left + fill.half, m_rcBar.top, fill.rest, barH,
                     source.get(), fill.restSrcX, 0, fill.rest, barH, kSkinKey);
  }
  canvas.CopyTo(paint.get());
}

bool CImgProgress::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  (void)wp;
  (void)lp;
  switch (msg) {
    // The paint refills the whole track with the parent background, so erasing would only add
    // flicker.
    case WM_ERASEBKGND:
      result = TRUE;
      return true;
    case WM_PAINT:
      OnPaint();
      result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace verev::skin
