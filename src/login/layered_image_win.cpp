/*
 * Loads a "PNG" resource, decodes it with GDI+ and pushes it into a layered window with its
 * per-pixel alpha. Load copies the resource into a movable global block, opens a stream over it
 * and decodes a bitmap, and the ResourceImage keeps all three together. DrawLayered needs a
 * successful Load: it converts the bitmap to a premultiplied top-down DIB, selects it into a
 * memory DC and hands it to UpdateLayeredWindow.
 */
#include "login/layered_image_win.h"

#include <cstring>

#include "login/login_window.h"
#include "skin/gdiplus_win.h"

namespace verev::login {
namespace {

// CreateStreamOnHGlobal needs memory from GlobalAlloc, so the locked resource bytes are copied
// into a movable block. Returns an empty holder when the resource is missing or empty, or when
// allocating or locking fails.
fw::UniqueHGlobal CopyResource(HINSTANCE instance, UINT id) {
  HRSRC found = ::FindResourceW(instance, MAKEINTRESOURCEW(id), L"PNG");
  if (!found) return {};
  const DWORD size = ::SizeofResource(instance, found);
  HGLOBAL loaded = ::LoadResource(instance, found);
  const void* bytes = loaded ? ::LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return {};
  fw::UniqueHGlobal block(::GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return {};
  void* target = ::GlobalLock(block.get());
  if (!target) return {};
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(block.get());
  return block;
}

// A top-down 32-bit DIB section of the picture's size, premultiplied pixels.
fw::UniqueBitmap PremultipliedDib(const ResourceImage& picture, HDC reference) {
  const int w = picture.width();
  const int h = picture.height();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A negative height makes the DIB top-down, so row y starts at out[y * w], matching the order
  // LockBits gives.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  fw::UniqueBitmap dib(::CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || !bits) return {};
  Gdiplus::Rect all(0, 0, w, h);
  Gdiplus::BitmapData data{};
  // LockBits converts whatever format the PNG decoded to into 32-bit ARGB.
  if (picture.image()->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok)
    return {};
  auto* out = static_cast<std::uint32_t*>(bits);
  for (int y = 0; y < h; ++y) {
    // Stride may differ from w * 4, so each source row is found through Stride; the 32-bit DIB
    // rows are exactly w pixels wide.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride);
    // UpdateLayeredWindow with AC_SRC_ALPHA expects colours already multiplied by their alpha.
    for (int x = 0; x < w; ++x) out[y * w + x] = Premultiply(row[x]);
  }
  picture.image()->UnlockBits(&data);
  return dib;
}

}  // namespace

ResourceImage::ResourceImage() = default;
ResourceImage::~ResourceImage() { Reset(); }

// The image goes first because it may still read from the stream, and the stream reads from
// memory_.
void ResourceImage::Reset() {
  image_.reset();
  stream_.Reset();
  memory_.reset();
  width_ = height_ = 0;
}

bool ResourceImage::Load(HINSTANCE instance, UINT id) {
  // Reset first, so a failed Load leaves no image and zero sizes.
  Reset();
  fw::UniqueHGlobal block = CopyResource(instance, id);
  if (!block) return false;
  fw::ComPtr<IStream> stream;
  // The stream does not free the block: memory_ does, after the image is gone.
  if (FAILED(::CreateStreamOnHGlobal(block.get(), FALSE, &stream))) return false;
  auto image = std::make_unique<Gdiplus::Bitmap>(stream.Get());
  if (image->GetLastStatus() != Gdiplus::Ok) return false;
  // Members are filled only after decoding succeeded; on any earlier failure the locals release
  // block, stream and image on return.
  memory_ = std::move(block);
  stream_ = std::move(stream);
  width_ = static_cast<int>(image->GetWidth());
  height_ = static_cast<int>(image->GetHeight());
  image_ = std::move(image);
  return true;
}

bool DrawLayered(HWND window, const ResourceImage& picture) {
  // Nothing is drawn without a loaded, non-empty picture.
  if (!picture.image() || picture.width() <= 0 || picture.height() <= 0) return false;
  fw::WindowDC windowDc(window);
  fw::UniqueDC memory(::CreateCompatibleDC(windowDc.get()));
  fw::UniqueBitmap dib = PremultipliedDib(picture, windowDc.get());
  if (!memory || !dib) return false;
  fw::SelectScope select(memory.get(), dib.get());

  RECT at{};
  ::GetWindowRect(window, &at);
  // The window keeps its current top-left corner and takes the picture's size.
  POINT topLeft{at.left, at.top};
  SIZE size{picture.width(), picture.height()};
  POINT source{0, 0};
  const LONG_PTR ex = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
  // The style is added only when missing, keeping the other extended styles.
  if (!(ex & WS_EX_LAYERED)) ::SetWindowLongPtrW(window, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  // A constant alpha of 255 leaves each pixel's own alpha as the only transparency.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // The colour key (0) is ignored because ULW_ALPHA is used without ULW_COLORKEY.
  return ::UpdateLayeredWindow(window, windowDc.get(), &topLeft, &size, memory.get(), &source, 0, &blend,
                               ULW_ALPHA) != FALSE;
}

}  // namespace verev::login
