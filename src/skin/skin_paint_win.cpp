/*
 * Win32 painting helpers for the skinned windows: an off-screen canvas that may cover only part of
 * a larger drawing, a clip-box test for how much of a drawing a DC can change, parent-painted
 * backgrounds for transparent children, and bitmap copies and image lists built around the key
 * colour. A MemoryCanvas is built, optionally clipped with ClipLike, drawn into through dc(), then
 * copied with CopyTo. select_ is set only when both the DC and the bitmap exist, and CopyTo and
 * ClipLike do nothing without it.
 */
#include "skin/skin_paint_win.h"

#include <commctrl.h>

#include <string>

#include "skin/skin_image_win.h"

namespace verev::skin {

MemoryCanvas::MemoryCanvas(HDC compatible, int w, int h) : MemoryCanvas(compatible, RECT{0, 0, w, h}) {}

MemoryCanvas::MemoryCanvas(HDC compatible, const RECT& area)
    : x_(area.left), y_(area.top), w_(area.right - area.left), h_(area.bottom - area.top) {
  // An empty or inverted area creates nothing, so the canvas tests false.
  if (w_ <= 0 || h_ <= 0) return;
  dc_.reset(::CreateCompatibleDC(compatible));
  // The screen's format, not the target's: a target that is itself a memory DC
  // may still hold its 1 x 1 monochrome default bitmap.
  fw::WindowDC screen(nullptr);
  bitmap_.reset(::CreateCompatibleBitmap(screen.get(), w_, h_));
  if (!dc_ || !bitmap_) return;
  // Then the origin moves to the area's corner: for area {40, 20, 70, 50}, logical (40, 20) lands
  // on bitmap pixel (0, 0), so callers draw in the drawing's own coordinates.
  select_.emplace(dc_.get(), bitmap_.get());
  ::SetWindowOrgEx(dc_.get(), x_, y_, nullptr);
}

void MemoryCanvas::CopyTo(HDC target) const {
  // x_, y_ serve both sides: in the canvas they are the logical point on pixel (0, 0), in the
  // target the area's own place.
  if (select_) ::BitBlt(target, x_, y_, w_, h_, dc_.get(), x_, y_, SRCCOPY);
}

void MemoryCanvas::ClipLike(HDC target, HWND window) const {
  if (!select_) return;
  fw::UniqueRgn visible(::CreateRectRgn(0, 0, 0, 0));
  // The system region: what the target may change, in screen coordinates.
  if (!visible || ::GetRandomRgn(target, visible.get(), SYSRGN) != 1) return;
  // Subtracting the client origin and the canvas's corner turns screen coordinates into the
  // bitmap's device pixels, which SelectClipRgn takes whatever the window origin is.
  POINT client{0, 0};
  ::ClientToScreen(window, &client);
  ::OffsetRgn(visible.get(), -client.x - x_, -client.y - y_);  // to this canvas's pixels
  ::SelectClipRgn(dc_.get(), visible.get());
}

std::optional<RECT> DrawableArea(HDC dc, const RECT& bounds) {
  RECT clip{};
  RECT area = bounds;
  // ERROR: no clip box to go by; the whole of `bounds` then.
  const int kind = ::GetClipBox(dc, &clip);
  if (kind == NULLREGION) return std::nullopt;
  // For a clip box {200, 10, 230, 30} and bounds {0, 0, 215, 1080} the area is {200, 10, 215, 30};
  // bounds that miss the box give nullopt.
  if (kind != ERROR && !::IntersectRect(&area, &bounds, &clip)) return std::nullopt;
  // Catches empty bounds on the ERROR path, where no intersection was taken.
  if (area.right <= area.left || area.bottom <= area.top) return std::nullopt;
  return area;
}

void PaintParentBackground(HWND child, HDC dc) {
  HWND parent = ::GetParent(child);
  if (!parent) return;
  RECT rc{}, rp{};
  ::GetWindowRect(child, &rc);
  ::GetWindowRect(parent, &rp);
  // The origin shifts by the child's offset within the parent's window rectangle, and the old
  // origin is restored after the parent has painted.
  POINT old{};
  ::SetWindowOrgEx(dc, rc.left - rp.left, rc.top - rp.top, &old);
  ::SendMessageW(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  ::SetWindowOrgEx(dc, old.x, old.y, nullptr);
}

fw::UniqueBitmap CopyBitmap(HBITMAP source) {
  const SIZE size = BitmapSize(source);
  if (size.cx <= 0 || size.cy <= 0) return {};
  fw::WindowDC screen(nullptr);
  fw::UniqueDC from(::CreateCompatibleDC(screen.get()));
  fw::UniqueDC to(::CreateCompatibleDC(screen.get()));
  fw::UniqueBitmap copy(::CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
  if (!from || !to || !copy) return {};
  // Declared after the DCs, so both selections are undone before the DCs are deleted.
  fw::SelectScope selectFrom(from.get(), source);
  fw::SelectScope selectTo(to.get(), copy.get());
  ::BitBlt(to.get(), 0, 0, size.cx, size.cy, from.get(), 0, 0, SRCCOPY);
  return copy;
}

fw::UniqueImageList MakeKeyedImageList(HBITMAP strip, int count) {
  const SIZE size = BitmapSize(strip);
  // Each image is width / count wide, rounded down: a 100-pixel strip of 3 gives 33-pixel images,
  // and a strip narrower than count pixels gives an empty list.
  if (count <= 0 || size.cx / count <= 0 || size.cy <= 0) return {};
  fw::UniqueImageList list(
      ::ImageList_Create(size.cx / count, size.cy, ILC_COLOR24 | ILC_MASK, count, 0));
  fw::UniqueBitmap scratch = CopyBitmap(strip);
  if (!list || !scratch) return {};
  ::ImageList_AddMasked(list.get(), scratch.get(), kSkinKey);
  return list;
}

std::wstring WindowText(HWND hwnd) {
  const int length = ::GetWindowTextLengthW(hwnd);
  // One extra character for the terminating null GetWindowTextW writes; resize keeps only the
  // characters it reported, or none for a negative count.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = ::GetWindowTextW(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return text;
}

}  // namespace verev::skin
