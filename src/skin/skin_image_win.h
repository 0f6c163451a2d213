// Loading skin pictures as plain GDI bitmaps.
//
// Skins are PNG resources of type "PNG". GDI drawing, image lists and
// TransparentBlt ignore alpha, so a loaded skin carries its transparency as the key
// colour RGB(255, 0, 255) instead (see skin_image.h). Every function returns an
// owned bitmap; hand it on with release() to a component that takes ownership.
#pragma once

#include <windows.h>

#include "fw/handles_win.h"

namespace Gdiplus {
class Bitmap;
}

namespace verev::skin {

inline constexpr COLORREF kSkinKey = RGB(255, 0, 255);

// The skin `id` of `instance`: a BITMAP resource of that id as it is, otherwise the
// "PNG" resource converted with the key colour. Empty when neither exists or the
// picture cannot be decoded.
fw::UniqueBitmap LoadSkinBitmap(HINSTANCE instance, UINT id);

// A 32-bit bottom-up DIB of `image` with transparency turned into `key`.
// Empty for a null or empty image or when the pixels cannot be read.
fw::UniqueBitmap BitmapToKeyedDib(Gdiplus::Bitmap* image, COLORREF key);

// An image file (PNG, JPEG, ...) composited over white; its size goes to width and
// height, which are 0 when the file cannot be loaded. Needs a GdiplusSession alive.
fw::UniqueBitmap LoadFileBitmap(int* width, int* height, const wchar_t* path);

// Width and height of a bitmap (0, 0 for none).
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace verev::skin
