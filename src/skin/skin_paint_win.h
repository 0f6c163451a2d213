// Painting helpers shared by the skinned windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "fw/handles_win.h"
#include "skin/skin_geometry.h"

namespace verev::skin {

// An off-screen surface of w x h in the screen's format, for flicker-free painting:
// draw into dc(), then CopyTo the real target. Releases its DC and bitmap in the
// right order (bitmap deselected first).
class MemoryCanvas {
 public:
  MemoryCanvas(HDC compatible, int w, int h);
  // Only `area` of a larger drawing, in the drawing's own coordinates: dc() draws
  // with them (its origin is moved to the area's corner) and CopyTo puts the area
  // where it belongs in the target.
  MemoryCanvas(HDC compatible, const RECT& area);
  MemoryCanvas(const MemoryCanvas&) = delete;
  MemoryCanvas& operator=(const MemoryCanvas&) = delete;
  explicit operator bool() const { return select_.has_value(); }
  HDC dc() const { return dc_.get(); }
  int width() const { return w_; }
  int height() const { return h_; }
  void CopyTo(HDC target) const;
  // Clips drawing to what `target`, a DC of `window` whose client coordinates
  // this canvas draws in, can show on the screen: a window with WS_CLIPCHILDREN
  // shows nothing of itself under its children. Drawing then skips what
  // RectVisible says is hidden; CopyTo still copies the whole area, and the
  // target clips it the same way.
  void ClipLike(HDC target, HWND window) const;

 private:
  int x_ = 0;
  int y_ = 0;
  int w_ = 0;
  int h_ = 0;
  fw::UniqueDC dc_;
  fw::UniqueBitmap bitmap_;
  std::optional<fw::SelectScope> select_;  // destroyed first
};

// The part of `bounds` (logical coordinates of `dc`) that drawing into `dc` can
// change: its clip box within `bounds`; nullopt when that is empty. A child's
// canvas asking its parent for the background under it, or a paint of a small
// invalid part, need only that part drawn, not the whole window.
std::optional<RECT> DrawableArea(HDC dc, const RECT& bounds);

// A memory DC: drawing into it is off-screen already and needs no canvas of its own.
inline bool IsMemoryDC(HDC dc) { return ::GetObjectType(dc) == OBJ_MEMDC; }

// How a skinned child looks transparent: its parent paints its whole background
// into `dc` (WM_ERASEBKGND), shifted so that the part under the child lands at
// the child's (0, 0). A skinned parent has no non-client area, so the window
// rectangles give the offset.
void PaintParentBackground(HWND child, HDC dc);

// An owned window handle, destroyed with DestroyWindow (tooltips and other
// helper windows that a control creates for itself).
namespace handle_traits {
struct Window {
  using Handle = HWND;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept {
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
};
}  // namespace handle_traits
using UniqueWindow = fw::UniqueResource<handle_traits::Window>;

// A copy of a bitmap, so that calls which write into their source (ImageList_AddMasked
// blackens the masked pixels) leave the caller's bitmap as it was.
fw::UniqueBitmap CopyBitmap(HBITMAP source);

// An image list of `count` images of the bitmap's width / count, masked by the key colour.
fw::UniqueImageList MakeKeyedImageList(HBITMAP strip, int count);

inline RECT ToRECT(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Text of a window as a wide string.
std::wstring WindowText(HWND hwnd);

}  // namespace verev::skin
