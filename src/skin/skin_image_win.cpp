/*
 * Loads skin pictures as plain GDI bitmaps. LoadSkinBitmap prefers a BITMAP resource of the id as
 * it is; otherwise it copies the "PNG" resource into a memory stream, decodes it with GDI+, and
 * has BitmapToKeyedDib read the pixels into its own buffer and run ConvertToKeyedRows into a fresh
 * 32-bit DIB section. If that conversion fails, GDI+'s own composite over magenta is used.
 * LoadFileBitmap instead draws a picture file over white and relies on a GDI+ session the caller
 * keeps alive.
 */
#include "skin/skin_image_win.h"

#include <wrl/client.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "skin/gdiplus_win.h"
#include "skin/skin_image.h"

namespace verev::skin {

namespace {

using Microsoft::WRL::ComPtr;

// A 32-bit bottom-up BI_RGB DIB section of w x h; `bits` receives its pixels.
fw::UniqueBitmap CreateDib32(int w, int h, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // positive: bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  fw::WindowDC screen(nullptr);
  // The scratch pointer lets callers that do not need the pixel address pass null for bits.
  void* scratch = nullptr;
  return fw::UniqueBitmap(
      ::CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, bits ? bits : &scratch, nullptr, 0));
}

// The whole resource copied into a growable memory stream that frees itself.
ComPtr<IStream> ResourceStream(HINSTANCE instance, UINT id) {
  HRSRC info = ::FindResourceW(instance, MAKEINTRESOURCEW(id), L"PNG");
  if (!info) return nullptr;
  HGLOBAL data = ::LoadResource(instance, info);
  const DWORD size = ::SizeofResource(instance, info);
  // The resource bytes are copied into an owned IStream because GDI+ decodes from a stream; an
  // empty or unlockable resource gives null.
  const void* bytes = data ? ::LockResource(data) : nullptr;
  if (!bytes || size == 0) return nullptr;
  ComPtr<IStream> stream;
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return nullptr;
  ULONG written = 0;
  // A short write counts as failure, so the decoder never sees a truncated picture.
  if (FAILED(stream->Write(bytes, size, &written)) || written != size) return nullptr;
  LARGE_INTEGER origin{};
  // Writing leaves the position at the end, so the stream is rewound for the decoder.
  stream->Seek(origin, STREAM_SEEK_SET, nullptr);
  return stream;
}

fw::UniqueBitmap PlatformComposite(Gdiplus::Bitmap& image) {
  HBITMAP bitmap = nullptr;
  // Opaque magenta: the platform composites soft edges onto the key colour.
  if (image.GetHBITMAP(Gdiplus::Color(0xFFFF00FF), &bitmap) != Gdiplus::Ok) return {};
  return fw::UniqueBitmap(bitmap);
}

}  // namespace

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  // A null handle or a GetObjectW failure both give 0, 0.
  if (!bitmap || ::GetObjectW(bitmap, sizeof(info), &info) == 0) return {0, 0};
  return {info.bmWidth, info.bmHeight};
}

fw::UniqueBitmap BitmapToKeyedDib(Gdiplus::Bitmap* image, COLORREF key) {
  if (!image) return {};
  const int w = static_cast<int>(image->GetWidth());
  const int h = static_cast<int>(image->GetHeight());
  const std::size_t bytes = KeyedImageBytes(w, h);
  // Zero, negative or overflowing dimensions yield an empty bitmap before any DIB is created.
  if (bytes == 0) return {};
  void* bits = nullptr;
  fw::UniqueBitmap dib = CreateDib32(w, h, &bits);
  if (!dib || !bits) return {};

  // Our own buffer with a stride of exactly w * 4, whatever GDI+ would choose.
  std::vector<std::uint8_t> argb(bytes);
  Gdiplus::BitmapData data{};
  data.Width = static_cast<UINT>(w);
  data.Height = static_cast<UINT>(h);
  data.Stride = w * 4;
  data.PixelFormat = PixelFormat32bppARGB;
  data.Scan0 = argb.data();
  Gdiplus::Rect rect(0, 0, w, h);
  // With ImageLockModeUserInputBuf GDI+ fills argb at the stride given above, converting whatever
  // the source format is to straight 32-bit ARGB, so the rows match what ConvertToKeyedRows
  // expects.
  if (image->LockBits(&rect, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf,
                      PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
    return {};
  }
  // In read mode the pixels are already in argb once LockBits succeeds, so the lock is released at
  // once.
  image->UnlockBits(&data);
  ConvertToKeyedRows(argb.data(), static_cast<std::uint8_t*>(bits), w, h, key);
  ::GdiFlush();
  return dib;
}

fw::UniqueBitmap LoadSkinBitmap(HINSTANCE instance, UINT id) {
  if (!instance) return {};
  // Declared before the picture, so the decoded bitmap is destroyed while GDI+ is still running.
  GdiplusSession gdiplus;
  // A BITMAP resource of the same id wins and is returned without any key conversion.
  if (HBITMAP plain = ::LoadBitmapW(instance, MAKEINTRESOURCEW(id))) return fw::UniqueBitmap(plain);
  ComPtr<IStream> stream = ResourceStream(instance, id);
  if (!stream) return {};
  // The picture reads from the stream until it is destroyed, so it lives in this
  // narrower scope and goes first.
  Gdiplus::Bitmap image(stream.Get());
  if (image.GetLastStatus() != Gdiplus::Ok) return {};
  fw::UniqueBitmap keyed = BitmapToKeyedDib(&image, kSkinKey);
  // Falls back to the platform composite only when the keyed DIB could not be made.
  if (keyed) return keyed;
  return PlatformComposite(image);
}

fw::UniqueBitmap LoadFileBitmap(int* width, int* height, const wchar_t* path) {
  // The sizes are zeroed first so every failure path leaves them 0.
  if (width) *width = 0;
  if (height) *height = 0;
  if (!path) return {};
  Gdiplus::Bitmap image(path);
  if (image.GetLastStatus() != Gdiplus::Ok) return {};
  const int w = static_cast<int>(image.GetWidth());
  const int h = static_cast<int>(image.GetHeight());
  if (w <= 0 || h <= 0) return {};

  fw::UniqueBitmap dib = CreateDib32(w, h, nullptr);
  fw::WindowDC screen(nullptr);
  fw::UniqueDC memory(::CreateCompatibleDC(screen.get()));
  if (!dib || !memory) return {};
  {
    fw::SelectScope select(memory.get(), dib.get());
    RECT all{0, 0, w, h};
    ::FillRect(memory.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    Gdiplus::Graphics graphics(memory.get());
    graphics.DrawImage(&image, 0, 0, w, h);
  }
  // The sizes are reported only once the picture has been drawn.
  if (width) *width = w;
  if (height) *height = h;
  return dib;
}

}  // namespace verev::skin
