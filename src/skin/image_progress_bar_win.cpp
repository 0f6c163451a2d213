/*
 * Paints a platform progress bar from skin bitmaps. SetImages takes ownership of the track and bar
 * pictures, sizes the window to the track, and caches the bar rect centred inside it. On each
 * WM_PAINT the parent's background, the keyed track and then the partial bar are composed
 * off-screen. Range and position are read back from the control's own PBM messages, so all
 * existing progress messages keep working.
 */
#include "skin/image_progress_bar_win.h"

#include <commctrl.h>

#include "skin/image_progress_bar.h"
#include "skin/skin_image_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

// Returns true even when a bitmap is null. A null bitmap measures as zero size, giving an empty
// track and a bar rect offset by half its size.
bool ImageProgressBar::SetImages(fw::UniqueBitmap track, fw::UniqueBitmap bar) {
  trackBitmap_ = std::move(track);
  barBitmap_ = std::move(bar);
  const SIZE t = BitmapSize(trackBitmap_.get());
  const SIZE b = BitmapSize(barBitmap_.get());
  if (hwnd()) {
    ::SetWindowPos(hwnd(), nullptr, 0, 0, t.cx, t.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  trackRect_ = {0, 0, t.cx, t.cy};
  barRect_ = ToRECT(ProgressBarRect(t.cx, t.cy, b.cx, b.cy));
  return true;
}

void ImageProgressBar::OnPaint() {
  fw::PaintDC paint(hwnd());
  // The canvas is track-sized: a window larger than the track gets only the top-left track area
  // drawn.
  MemoryCanvas canvas(paint.get(), trackRect_.right, trackRect_.bottom);
  if (!canvas) return;
  PaintParentBackground(hwnd(), canvas.dc());
  fw::UniqueDC source(::CreateCompatibleDC(paint.get()));
  if (trackBitmap_) {
    fw::SelectScope select(source.get(), trackBitmap_.get());
    ::TransparentBlt(canvas.dc(), 0, 0, trackRect_.right, trackRect_.bottom, source.get(), 0, 0,
                     trackRect_.right, trackRect_.bottom, kSkinKey);
  }
  // FALSE asks for both ends in range; an empty or inverted range produces no fill.
  PBRANGE range{};
  ::SendMessageW(hwnd(), PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  const int pos = static_cast<int>(::SendMessageW(hwnd(), PBM_GETPOS, 0, 0));
  const int barW = barRect_.right - barRect_.left;
  const int barH = barRect_.bottom - barRect_.top;
  const ProgressFill fill = ProgressFillParts(barW, range.iLow, range.iHigh, pos);
  // The end part is drawn right after the start part and taken from restSrcX, so the bar's right
  // cap always closes the fill; for example, fill 3 copies pixel 0, then pixels 388 to 389.
  if (barBitmap_ && fill.fill > 0) {
    fw::SelectScope select(source.get(), barBitmap_.get());
    // The bar's start and its end, so both rounded caps show at any length.
    if (fill.half > 0) {
      ::TransparentBlt(canvas.dc(), barRect_.left, barRect_.top, fill.half, barH, source.get(), 0,
                       0, fill.half, barH, kSkinKey);
    }
    ::TransparentBlt(canvas.dc(), barRect_.left + fill.half, barRect_.top, fill.rest, barH,
                     source.get(), fill.restSrcX, 0, fill.rest, barH, kSkinKey);
  }
  canvas.CopyTo(paint.get());
}

// Erase is swallowed because OnPaint covers the whole track with the parent background first.
bool ImageProgressBar::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  (void)wp;
  (void)lp;
  switch (msg) {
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
