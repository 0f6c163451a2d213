/*
 * Turns decoded straight-alpha pixels into a GDI-ready keyed bitmap: KeyedImageBytes guards the
 * size, ConvertToKeyedRows walks the rows bottom-up, and each pixel is copied when opaque,
 * replaced by the key when fully transparent, or blended over white otherwise. None of it touches
 * Win32, so it runs in plain unit tests.
 */
#include "skin/skin_image.h"

#include <limits>

namespace verev::skin {

std::size_t KeyedImageBytes(int width, int height) {
  if (width <= 0 || height <= 0) return 0;
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  // w * h * 4 fits in size_t exactly when w <= max / 4 / h; dividing first means the check itself
  // cannot overflow.
  if (w > std::numeric_limits<std::size_t>::max() / 4 / h) return 0;
  return w * h * 4;
}

std::uint8_t BlendOverWhite(std::uint8_t channel, std::uint8_t alpha) {
  // A * (c - 255) + 255 * 255 is never negative, so integer division truncates as intended.
  const int numerator = alpha * (channel - 255) + 65025;
  return static_cast<std::uint8_t>(numerator / 255);
}

namespace {

void ConvertPixel(const std::uint8_t* s, std::uint8_t* d, std::uint32_t key) {
  const std::uint8_t alpha = s[3];
  if (alpha == 255) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  } else if (alpha == 0) {
    // The key is a COLORREF, 0x00BBGGRR, so blue sits in bits 16 to 23, while the DIB stores its
    // bytes as B, G, R.
    d[0] = static_cast<std::uint8_t>((key >> 16) & 0xFF);  // blue
    d[1] = static_cast<std::uint8_t>((key >> 8) & 0xFF);   // green
    d[2] = static_cast<std::uint8_t>(key & 0xFF);          // red
  } else {
    d[0] = BlendOverWhite(s[0], alpha);
    d[1] = BlendOverWhite(s[1], alpha);
    d[2] = BlendOverWhite(s[2], alpha);
  }
  // BI_RGB ignores the fourth byte; it is set to 0 for every pixel so no source alpha survives.
  d[3] = 0;
}

}  // namespace

void ConvertToKeyedRows(const std::uint8_t* src, std::uint8_t* dst, int width, int height,
                        std::uint32_t key) {
  // A zero or overflowing size writes nothing into dst.
  if (KeyedImageBytes(width, height) == 0) return;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* srow = src + static_cast<std::size_t>(y) * stride;
    // Source row y lands in memory row height - 1 - y, the bottom-up order of a positive-height
    // DIB.
    std::uint8_t* drow = dst + static_cast<std::size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) ConvertPixel(srow + x * 4, drow + x * 4, key);
  }
}

}  // namespace verev::skin
