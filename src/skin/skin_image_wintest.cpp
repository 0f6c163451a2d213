/*
 * Runs the Win32 loaders under Wine against a resource module built once per suite: id 900 is a
 * mixed-alpha PNG, 901 has both a 3 x 3 PNG and a 2 x 2 BITMAP, 902 is an opaque 16 x 9 PNG, and
 * 903 holds bytes that are not a picture. Further tests cover file loading over white and every
 * product skin in the test executable's own resources.
 */
#include "skin/skin_image_win.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>

#include "fw/message_loop_win.h"
#include "res/resource.h"
#include "skin/gdiplus_win.h"
#include "skin/skin_fixtures_testing_win.h"

namespace verev::skin {
namespace {

using testing::ArgbImage;
using testing::PixelAt;

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// 3 x 2: opaque colour, transparent, half alpha black / alpha 1, opaque white, transparent red.
ArgbImage MixedAlpha() {
  // The alpha-1 pixel 0x010064FF blends to blue 255, green (100 - 255) + 65025 = 64870 / 255 = 254
  // and red 254, the first bytes of the bottom row below.
  return {3, 2, {0xFF1E140A, 0x00123456, 0x80000000, 0x010064FF, 0xFFFFFFFF, 0x00FF0000}};
}

ArgbImage Opaque(int w, int h) {
  ArgbImage img{w, h, {}};
  // i * 0x010203 stays under 2^24 for the 144 pixels of 16 x 9, so the alpha byte stays 0xFF.
  for (int i = 0; i < w * h; ++i) img.pixels.push_back(0xFF000000u | (i * 0x010203u));
  return img;
}

class SkinImage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static and built once for the whole suite, so the executable is copied and patched only one
    // time.
    module_ = std::make_unique<testing::ResourceModule>(std::vector<testing::ResourceEntry>{
        {L"PNG", 900, testing::EncodePng(MixedAlpha())},
        {L"PNG", 901, testing::EncodePng(Opaque(3, 3))},  // shadowed by the BITMAP 901
        {RT_BITMAP, 901, testing::BitmapResourceBytes({2, 2, {0xFFFF00FF, 0xFF010203, 0xFF0A0B0C, 0xFFFFFFFF}})},
        {L"PNG", 902, testing::EncodePng(Opaque(16, 9))},
        {L"PNG", 903, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}},
    });
  }
  static void TearDownTestSuite() {
    // Resetting here unloads the temporary DLL and deletes its file before the process ends.
    module_.reset();
  }
  static HINSTANCE Module() { return module_->get(); }
  static std::unique_ptr<testing::ResourceModule> module_;
};
std::unique_ptr<testing::ResourceModule> SkinImage::module_;

TEST_F(SkinImage, PngBecomesKeyedBottomUpDib) {
  // A null module means the fixture could not be built, and the remaining checks would be
  // meaningless.
  ASSERT_NE(Module(), nullptr);
  fw::UniqueBitmap bmp = LoadSkinBitmap(Module(), 900);
  ASSERT_TRUE(bmp);
  DIBSECTION dib{};
  ASSERT_EQ(::GetObjectW(bmp.get(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
  // 40 is sizeof(BITMAPINFOHEADER), which a DIB section built by CreateDib32 reports.
  EXPECT_EQ(dib.dsBmih.biSize, 40u);
  EXPECT_EQ(dib.dsBmih.biWidth, 3);
  EXPECT_EQ(dib.dsBmih.biHeight, 2);  // positive: bottom-up
  EXPECT_EQ(dib.dsBmih.biBitCount, 32);
  EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
  const auto* bits = static_cast<const std::uint8_t*>(dib.dsBm.bmBits);
  ASSERT_NE(bits, nullptr);
  // Memory row 1 is the picture's top row.
  const std::uint8_t top[12] = {0x0A, 0x14, 0x1E, 0, 0xFF, 0x00, 0xFF, 0, 127, 127, 127, 0};
  const std::uint8_t bottom[12] = {255, 254, 254, 0, 255, 255, 255, 0, 0xFF, 0x00, 0xFF, 0};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(bits[12 + i], top[i]) << "top row byte " << i;
    EXPECT_EQ(bits[i], bottom[i]) << "bottom row byte " << i;
  }
  // PixelAt counts from the top, so y = 0 reads the row stored last in memory.
  EXPECT_EQ(PixelAt(bmp.get(), 0, 0), RGB(0x1E, 0x14, 0x0A));
  EXPECT_EQ(PixelAt(bmp.get(), 1, 0), kMagenta);
}

TEST_F(SkinImage, BitmapResourceIsReturnedUntouched) {
  fw::UniqueBitmap bmp = LoadSkinBitmap(Module(), 901);
  ASSERT_TRUE(bmp);
  const SIZE size = BitmapSize(bmp.get());
  EXPECT_EQ(size.cx, 2);  // the BITMAP, not the 3 x 3 PNG of the same id
  EXPECT_EQ(size.cy, 2);
  // The magenta in the BITMAP resource passes through untouched, so BITMAP skins carry their key
  // colour themselves.
  EXPECT_EQ(PixelAt(bmp.get(), 0, 0), kMagenta);
  EXPECT_EQ(PixelAt(bmp.get(), 1, 0), RGB(1, 2, 3));
  EXPECT_EQ(PixelAt(bmp.get(), 0, 1), RGB(0x0A, 0x0B, 0x0C));
  DIBSECTION dib{};
  // LoadBitmap gives a device bitmap, not our keyed DIB section.
  EXPECT_NE(::GetObjectW(bmp.get(), sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
}

TEST_F(SkinImage, OpaquePngHasNoKeyColour) {
  fw::UniqueBitmap bmp = LoadSkinBitmap(Module(), 902);
  ASSERT_TRUE(bmp);
  const SIZE size = BitmapSize(bmp.get());
  ASSERT_EQ(size.cx, 16);
  ASSERT_EQ(size.cy, 9);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 16; ++x) {
      // The ARGB source is reordered by hand into a COLORREF, whose low byte is red.
      const std::uint32_t src = Opaque(16, 9).pixels[y * 16 + x];
      ASSERT_EQ(PixelAt(bmp.get(), x, y), RGB((src >> 16) & 0xFF, (src >> 8) & 0xFF, src & 0xFF))
          << x << "," << y;
    }
}

TEST_F(SkinImage, FailuresGiveNoBitmap) {
  EXPECT_FALSE(LoadSkinBitmap(nullptr, 900));
  EXPECT_FALSE(LoadSkinBitmap(Module(), 999));  // no such resource
  // The bytes of 903 fail to decode, and no BITMAP 903 exists to fall back on.
  EXPECT_FALSE(LoadSkinBitmap(Module(), 903));  // not decodable
  EXPECT_FALSE(BitmapToKeyedDib(nullptr, kSkinKey));
}

TEST(SkinImageFile, FileIsCompositedOverWhite) {
  const auto png = testing::EncodePng(MixedAlpha());
  ASSERT_FALSE(png.empty());
  const std::wstring path = testing::TempPath(L".png");
  FILE* f = _wfopen(path.c_str(), L"wb");
  ASSERT_NE(f, nullptr);
  fwrite(png.data(), 1, png.size(), f);
  fclose(f);
  GdiplusSession gdiplus;
  int w = -1, h = -1;
  fw::UniqueBitmap bmp = LoadFileBitmap(&w, &h, path.c_str());
  ::DeleteFileW(path.c_str());
  ASSERT_TRUE(bmp);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(PixelAt(bmp.get(), 0, 0), RGB(0x1E, 0x14, 0x0A));
  EXPECT_EQ(PixelAt(bmp.get(), 1, 0), RGB(255, 255, 255));  // transparent: white, not key
  // The transparent red pixel also reads white, where the keyed path would give magenta.
  EXPECT_EQ(PixelAt(bmp.get(), 2, 1), RGB(255, 255, 255));
}

TEST(SkinImageFile, MissingFileGivesZeroSize) {
  GdiplusSession gdiplus;
  int w = -1, h = -1;
  // The sizes start at -1 so the check shows they are reset to 0 on failure.
  EXPECT_FALSE(LoadFileBitmap(&w, &h, L"C:\\no\\such\\picture.png"));
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

// Every skin of the product, at the size the code relies on.
TEST(ProductSkins, EveryPngLoadsAtItsSize) {
  struct Case {
    UINT id;
    int w, h;
  };
  const Case cases[] = {
      {IDP_LOGIN_BACKGROUND, 818, 600}, {IDP_FRAME_LIGHT, 30, 51},   {IDP_BTN_CLOSE, 132, 28},
      {IDP_BTN_TEXT, 228, 23},          {IDP_FRAME_DARK, 30, 51},    {IDP_BTN_MAXIMIZE, 108, 28},
      {IDP_BTN_MINIMIZE, 108, 28},      {IDP_BTN_RESTORE, 108, 28},  {IDP_BTN_ARROW, 108, 27},
      {IDP_BTN_MENU, 176, 28},          {IDP_TAB, 567, 22},          {IDP_TAB_CLOSE, 39, 13},
      {IDP_LOCK, 14, 16},               {IDP_NOTICE_BG1, 250, 191},  {IDP_BTN_SMALL_CLOSE, 144, 14},
      {IDP_BTN_CLOSE_TEXT, 216, 22},    {IDP_NOTICE_BG2, 160, 212},  {IDP_NOTICE_BG3, 250, 167},
      {IDP_SOUND_OFF, 108, 27},         {IDP_SOUND_ON, 108, 27},     {IDP_PROGRESS_TRACK, 390, 21},
      {IDP_PROGRESS_FILL, 390, 21},     {IDP_ADD_ACCOUNT_BG, 284, 150},
  };
  // The test executable's own resources are used, so the product skins must be linked into it.
  HINSTANCE self = ::GetModuleHandleW(nullptr);
  for (const Case& c : cases) {
    fw::UniqueBitmap bmp = LoadSkinBitmap(self, c.id);
    ASSERT_TRUE(bmp) << "skin " << c.id;
    const SIZE size = BitmapSize(bmp.get());
    EXPECT_EQ(size.cx, c.w) << "skin " << c.id;
    EXPECT_EQ(size.cy, c.h) << "skin " << c.id;
  }
}

TEST(ProductSkins, FramesHaveCutTopCorners) {
  for (UINT id : {IDP_FRAME_LIGHT, IDP_FRAME_DARK}) {
    fw::UniqueBitmap bmp = LoadSkinBitmap(::GetModuleHandleW(nullptr), id);
    ASSERT_TRUE(bmp) << id;
    EXPECT_EQ(PixelAt(bmp.get(), 0, 0), kMagenta) << id;
    EXPECT_EQ(PixelAt(bmp.get(), 29, 0), kMagenta) << id;
    // The centre of the frame is real picture, so the key appears only at the cut corners.
    EXPECT_NE(PixelAt(bmp.get(), 15, 25), kMagenta) << id;
  }
}

}  // namespace
}  // namespace verev::skin
