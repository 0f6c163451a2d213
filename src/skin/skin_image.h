// The per-pixel rule that turns a decoded skin picture into a plain GDI bitmap.
//
// GDI, image lists and TransparentBlt ignore alpha, so transparency is carried by
// one reserved colour instead: fully transparent pixels become the key colour,
// partly transparent ones are blended over white (skins are light, so soft edges
// still look right), and opaque ones are copied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace verev::skin {

// Bytes needed for a 32-bit image of width x height, or 0 when either side is not
// positive or the size does not fit in memory arithmetic.
std::size_t KeyedImageBytes(int width, int height);

// One channel of a partly transparent pixel blended over white.
std::uint8_t BlendOverWhite(std::uint8_t channel, std::uint8_t alpha);

// src: top-down rows of straight (not premultiplied) ARGB pixels, bytes B, G, R, A.
// dst: bottom-up rows of the same size, bytes B, G, R, 0, as a BI_RGB DIB stores them.
// key: COLORREF 0x00BBGGRR. Both buffers hold KeyedImageBytes(width, height) bytes.
void ConvertToKeyedRows(const std::uint8_t* src, std::uint8_t* dst, int width, int height,
                        std::uint32_t key);

}  // namespace verev::skin
