// Test-only helpers for the skin tests under Wine: pictures made in code, encoded
// as PNG, and a resource module built at run time that holds them. Compiled into
// wintest_skin only (skin_fixtures_wintest.cpp).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fw/handles_win.h"

namespace verev::skin::testing {

// Straight ARGB pixels, top-down rows, as 0xAARRGGBB.
struct ArgbImage {
  int w = 0;
  int h = 0;
  std::vector<std::uint32_t> pixels;
};

// The picture encoded as PNG by GDI+ (empty on failure).
std::vector<std::uint8_t> EncodePng(const ArgbImage& image);

// The bytes of a BITMAP resource (header + bottom-up 24-bit rows) of the picture,
// alpha ignored.
std::vector<std::uint8_t> BitmapResourceBytes(const ArgbImage& image);

struct ResourceEntry {
  const wchar_t* type;  // L"PNG" or RT_BITMAP
  UINT id;
  std::vector<std::uint8_t> bytes;
};

// A copy of this executable with the entries added as resources, loaded as a data
// file; deleted again on destruction.
class ResourceModule {
 public:
  explicit ResourceModule(const std::vector<ResourceEntry>& entries);
  ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;
  HINSTANCE get() const { return module_; }

 private:
  std::wstring path_;
  HMODULE module_ = nullptr;
};

// Pixel (x, y), counted from the top, of any bitmap, as COLORREF.
COLORREF PixelAt(HBITMAP bitmap, int x, int y);

// A fresh temporary file path with the given extension.
std::wstring TempPath(const wchar_t* extension);

}  // namespace verev::skin::testing
