/*
 * Builds the fixtures the skin tests load from: pictures made in code are encoded as PNG through
 * GDI+ or laid out as raw BITMAP resource bytes, then written into a copy of the running
 * executable that is loaded as a data file, so the real resource loaders can be called against
 * known pixels. TempPath names both that copy and any picture file a test writes. ResourceModule
 * frees its module before deleting its file, and PixelAt reads pixels back through a memory DC for
 * the assertions.
 */
#include "skin/skin_fixtures_testing_win.h"

#include <wrl/client.h>

#include <cstring>

#include "skin/gdiplus_win.h"

namespace verev::skin::testing {

namespace {

using Microsoft::WRL::ComPtr;

// GetImageEncodersSize reports the codec count and the total byte size, which covers the
// ImageCodecInfo array plus the strings it points into, so the buffer is sized in bytes rather
// than in elements; the PNG codec is picked by MIME type, and false means GDI+ failed or has no
// PNG encoder.
bool PngEncoder(CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  std::vector<std::uint8_t> buffer(size);
  auto* codecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, codecs) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (std::wcscmp(codecs[i].MimeType, L"image/png") == 0) {
      *clsid = codecs[i].Clsid;
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const ArgbImage& image) {
  // The session is declared before the bitmap, so the bitmap is destroyed first on every return
  // path while GDI+ is still running.
  GdiplusSession gdiplus;
  CLSID png{};
  if (!gdiplus || !PngEncoder(&png)) return {};
  Gdiplus::Bitmap bitmap(image.w, image.h, PixelFormat32bppARGB);
  for (int y = 0; y < image.h; ++y)
    for (int x = 0; x < image.w; ++x)
      bitmap.SetPixel(x, y, Gdiplus::Color(image.pixels[y * image.w + x]));
  ComPtr<IStream> stream;
  // With a null handle and TRUE, the stream allocates its own growable memory and frees it when
  // the last reference goes.
  if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, &stream))) return {};
  if (bitmap.Save(stream.Get(), &png, nullptr) != Gdiplus::Ok) return {};
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
  LARGE_INTEGER origin{};
  // Save leaves the stream position at the end, so it is rewound before reading, and the vector is
  // cut to the bytes actually read.
  stream->Seek(origin, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  bytes.resize(read);
  return bytes;
}

std::vector<std::uint8_t> BitmapResourceBytes(const ArgbImage& image) {
  // BITMAP rows are padded to a multiple of 4 bytes: width 3 gives 9 + 3 = 12 & ~3 = 12, width 2
  // gives 6 + 3 = 9 & ~3 = 8.
  const int stride = (image.w * 3 + 3) & ~3;
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = image.w;
  header.biHeight = image.h;
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  // Only a BITMAPINFOHEADER followed by the pixels, with no file header and no colour table, which
  // is the form an RT_BITMAP resource holds.
  std::vector<std::uint8_t> bytes(sizeof(header) + static_cast<std::size_t>(stride) * image.h);
  std::memcpy(bytes.data(), &header, sizeof(header));
  for (int y = 0; y < image.h; ++y) {
    // A positive biHeight means bottom-up, so picture row y goes to memory row h - 1 - y; the top
    // row is written last.
    std::uint8_t* row = bytes.data() + sizeof(header) + (image.h - 1 - y) * stride;
    for (int x = 0; x < image.w; ++x) {
      const std::uint32_t p = image.pixels[y * image.w + x];
      // The low byte of 0xAARRGGBB is blue, so the three bytes land in the B, G, R order of a
      // 24-bit DIB, and alpha is dropped.
      row[x * 3 + 0] = p & 0xFF;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = (p >> 16) & 0xFF;
    }
  }
  return bytes;
}

std::wstring TempPath(const wchar_t* extension) {
  wchar_t dir[MAX_PATH] = {};
  wchar_t file[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, dir);
  ::GetTempFileNameW(dir, L"skn", 0, file);
  ::DeleteFileW(file);
  // GetTempFileNameW creates an empty placeholder to reserve a unique name; it is deleted again
  // and only the name plus the extension is handed back.
  return std::wstring(file) + extension;
}

ResourceModule::ResourceModule(const std::vector<ResourceEntry>& entries) {
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  path_ = TempPath(L".dll");
  // Any failure leaves module_ null, so get() returns null and the tests check for that before
  // loading.
  if (!::CopyFileW(self, path_.c_str(), FALSE)) return;
  HANDLE update = ::BeginUpdateResourceW(path_.c_str(), FALSE);
  if (!update) return;
  // Every entry is written under this one language.
  const WORD lang = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  for (const ResourceEntry& e : entries) {
    ::UpdateResourceW(update, e.type, MAKEINTRESOURCEW(e.id), lang,
                      const_cast<std::uint8_t*>(e.bytes.data()), static_cast<DWORD>(e.bytes.size()));
  }
  if (!::EndUpdateResourceW(update, FALSE)) return;
  // As a data file the copy's resources can be found and loaded while none of its code runs.
  module_ = ::LoadLibraryExW(path_.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

ResourceModule::~ResourceModule() {
  // A loaded module keeps its file mapped, so it is freed before the file can be deleted.
  if (module_) ::FreeLibrary(module_);
  if (!path_.empty()) ::DeleteFileW(path_.c_str());
}

// GDI coordinates count from the top whatever the row order in memory, so y = 0 is the picture's
// top row for bottom-up DIBs and device bitmaps alike; the bitmap is selected into the memory DC
// only for this call.
COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
  fw::WindowDC screen(nullptr);
  fw::UniqueDC memory(::CreateCompatibleDC(screen.get()));
  fw::SelectScope select(memory.get(), bitmap);
  return ::GetPixel(memory.get(), x, y);
}

}  // namespace verev::skin::testing
