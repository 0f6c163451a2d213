/*
 * Checks the pure conversion rules: a table of single pixels, worked blend numbers, an exhaustive
 * sweep showing the blend stays between the colour and white and darkens with alpha, the key's
 * byte order, the bottom-up row flip, that opaque input never yields the key, and the size guard.
 */
#include "skin/skin_image.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "skin/skin_geometry.h"

namespace verev::skin {
namespace {

using Pixel = std::array<std::uint8_t, 4>;  // B, G, R, A (source) or B, G, R, 0 (result)

Pixel ConvertOne(Pixel src, std::uint32_t key = kKeyColour) {
  Pixel dst{0xAA, 0xAA, 0xAA, 0xAA};  // poisoned: a byte left unwritten shows up
  ConvertToKeyedRows(src.data(), dst.data(), 1, 1, key);
  return dst;
}

TEST(KeyPixels, SinglePixelCases) {
  struct Case {
    const char* what;
    Pixel src;
    Pixel expected;
  };
  const Case cases[] = {
      {"opaque keeps its colour", {12, 34, 56, 255}, {12, 34, 56, 0}},
      {"opaque white", {255, 255, 255, 255}, {255, 255, 255, 0}},
      {"transparent black becomes key", {0, 0, 0, 0}, {255, 0, 255, 0}},
      {"transparent colour becomes key", {1, 200, 3, 0}, {255, 0, 255, 0}},
      {"half alpha over black", {0, 0, 0, 128}, {127, 127, 127, 0}},
      {"alpha 1 below 255 gives 254", {0, 100, 254, 1}, {254, 254, 254, 0}},
      {"alpha 1 keeps 255", {255, 0, 255, 1}, {255, 254, 255, 0}},
      {"alpha 254 nearly opaque", {0, 10, 200, 254}, {1, 10, 200, 0}},
      {"partly transparent white stays white", {255, 255, 255, 77}, {255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertOne(c.src), c.expected) << c.what;
  }
}

TEST(KeyPixels, BlendOverWhiteWorkedNumbers) {
  struct Case {
    int channel, alpha, expected;  // (alpha * channel + 255 * (255 - alpha)) / 255, rounded down
  };
  const Case cases[] = {
      {0, 128, 127},    // 32385 / 255 = 127
      {0, 1, 254},      // 64770 / 255 = 254
      {0, 254, 1},      // 255 / 255 = 1
      {100, 200, 133},  // (20000 + 14025) / 255 = 133.4
      {10, 254, 10},    // (2540 + 255) / 255 = 10.96: down, not to the nearest
      {200, 254, 200},  // (50800 + 255) / 255 = 200.2
      {254, 1, 254},    // (254 + 64770) / 255 = 254.996
      {1, 2, 253},      // (2 + 64515) / 255 = 253.01
      {128, 128, 191},  // (16384 + 32385) / 255 = 191.25
      {255, 77, 255},   // white stays white
  };
  for (const Case& c : cases)
    EXPECT_EQ(BlendOverWhite(static_cast<std::uint8_t>(c.channel), static_cast<std::uint8_t>(c.alpha)), c.expected)
        << "channel " << c.channel << " alpha " << c.alpha;
}

TEST(KeyPixels, BlendOverWhiteLiesBetweenTheColourAndWhiteForAllInputs) {
  // Alpha 0 and 255 are left out because those pixels take the key or copy paths and are never
  // blended; the loops cover 254 * 256 pairs.
  for (int a = 1; a < 255; ++a) {
    for (int c = 0; c < 256; ++c) {
      const int blended = BlendOverWhite(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a));
      ASSERT_GE(blended, c) << "a=" << a << " c=" << c;
      ASSERT_LE(blended, 255) << "a=" << a << " c=" << c;
      // More opaque never comes out lighter.
      if (a > 1) {
        ASSERT_LE(blended, BlendOverWhite(static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(a - 1)));
      }
    }
  }
}

TEST(KeyPixels, KeyColourIsWrittenInDibByteOrder) {
  // A non-symmetric key shows whether red and blue land in the right bytes.
  const std::uint32_t key = 0x00332211;  // COLORREF: red 0x11, green 0x22, blue 0x33
  // Expected bytes B, G, R = 0x33, 0x22, 0x11: the key's blue byte comes first in memory.
  EXPECT_EQ(ConvertOne({9, 9, 9, 0}, key), (Pixel{0x33, 0x22, 0x11, 0}));
}

TEST(KeyPixels, RowsAreFlippedIntoBottomUpOrder) {
  // 2 x 3 image; each source pixel carries its own (x, y) in blue and green.
  const int w = 2, h = 3;
  std::vector<std::uint8_t> src(KeyedImageBytes(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &src[(y * w + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 7;
      p[3] = 255;
    }
  // Filling with 0xCD shows up any byte the conversion fails to write.
  std::vector<std::uint8_t> dst(src.size(), 0xCD);
  ConvertToKeyedRows(src.data(), dst.data(), w, h, kKeyColour);
  for (int row = 0; row < h; ++row)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &dst[(row * w + x) * 4];
      EXPECT_EQ(p[0], x) << "memory row " << row;
      // Source row y lands in memory row h - 1 - y, so the green value read back equals h - 1 -
      // row.
      EXPECT_EQ(p[1], h - 1 - row) << "memory row " << row;
      EXPECT_EQ(p[3], 0) << "memory row " << row;
    }
  // The top-left source pixel is the first pixel of the last memory row.
  EXPECT_EQ(dst[(h - 1) * w * 4 + 0], 0);
  EXPECT_EQ(dst[(h - 1) * w * 4 + 1], 0);
}

TEST(KeyPixels, OpaqueImageProducesNoKeyColour) {
  const int w = 4, h = 4;
  std::vector<std::uint8_t> src(KeyedImageBytes(w, h));
  for (std::size_t i = 0; i < src.size(); i += 4) {
    src[i] = static_cast<std::uint8_t>(i);
    // Green is 0x80 in every pixel, never the key's 0, so a key in the output could only come from
    // the conversion itself.
    src[i + 1] = 0x80;
    src[i + 2] = static_cast<std::uint8_t>(255 - i);
    src[i + 3] = 255;
  }
  std::vector<std::uint8_t> dst(src.size());
  ConvertToKeyedRows(src.data(), dst.data(), w, h, kKeyColour);
  for (std::size_t i = 0; i < dst.size(); i += 4) {
    EXPECT_FALSE(dst[i] == 255 && dst[i + 1] == 0 && dst[i + 2] == 255) << "pixel " << i / 4;
  }
}

TEST(KeyPixels, ImageBytes) {
  EXPECT_EQ(KeyedImageBytes(30, 51), 30u * 51u * 4u);
  EXPECT_EQ(KeyedImageBytes(0, 10), 0u);
  EXPECT_EQ(KeyedImageBytes(10, 0), 0u);
  // Negative sides give 0 just like zero sides, so callers need only one test for a usable size.
  EXPECT_EQ(KeyedImageBytes(-1, 10), 0u);
  EXPECT_EQ(KeyedImageBytes(10, -5), 0u);
}

}  // namespace
}  // namespace verev::skin
