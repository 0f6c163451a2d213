/*
 * Checks the login geometry and mouse rules without any window: the page's fixed offset, the
 * inclusive scroll-bar strip, which tags drag, the DISPID to non-client message mapping, signed
 * point packing, premultiplication and the page box inside its frame. The table-driven tests
 * stream the failing input next to the expectation, so a broken edge names itself.
 */
#include "login/login_window.h"

#include <gtest/gtest.h>

namespace verev::login {
namespace {

TEST(LoginLayout, PageFollowsTheBackgroundAtAFixedOffset) {
  EXPECT_EQ(PageOrigin({0, 0}), (Point{106, 238}));
  EXPECT_EQ(PageOrigin({231, 212}), (Point{337, 450}));
  // A background off the top-left of the screen puts the page at negative coordinates too; nothing
  // is clamped.
  EXPECT_EQ(PageOrigin({-50, -300}), (Point{56, -62}));
}

TEST(LoginLayout, DragExclusionStripIsInclusiveOnEveryEdge) {
  struct Case { Point p; bool inside; };
  const Case cases[] = {
      {{700, 300}, true},  {{694, 300}, false}, {{695, 300}, true},  {{715, 300}, true},
      {{716, 300}, false}, {{700, 237}, false}, {{700, 238}, true},  {{700, 539}, true},
      {{700, 540}, false}, {{0, 0}, false},     {{-700, -300}, false},
  };
  // Each edge is tested one pixel inside and one pixel outside: x 694 and 716, y 237 and 540 fall
  // out.
  for (const auto& c : cases) EXPECT_EQ(InDragExclusionStrip(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(LoginLayout, OnlyBodyCellAndDivDragTheWindow) {
  // The mixed-case entries prove the comparison ignores case. "tdx", "bod" and the empty string
  // prove whole-name equality rather than a prefix match.
  for (const char16_t* tag : {u"body", u"BODY", u"Td", u"DIV", u"div"}) EXPECT_TRUE(IsDragElementTag(tag));
  for (const char16_t* tag : {u"input", u"a", u"span", u"tdx", u"", u"bod", u"table"})
    EXPECT_FALSE(IsDragElementTag(tag)) << ToUtf8(tag);
}

TEST(LoginLayout, MouseEventsBecomeNonClientMessages) {
  EXPECT_EQ(NonClientMessageFor(-605), 0xA1u);  // onmousedown -> WM_NCLBUTTONDOWN
  EXPECT_EQ(NonClientMessageFor(-607), 0xA2u);  // onmouseup -> WM_NCLBUTTONUP
  EXPECT_EQ(NonClientMessageFor(-606), 0xA0u);  // onmousemove -> WM_NCMOUSEMOVE
  EXPECT_EQ(NonClientMessageFor(-600), 0u);     // onclick
  EXPECT_EQ(NonClientMessageFor(0), 0u);
}

TEST(LoginLayout, PackedPointsKeepSignedWords) {
  // A point with positive coordinates packs plainly: 300 << 16 | 694. The negative pair checks
  // that each word reads back as a signed 16-bit value.
  EXPECT_EQ(PackPoint({694, 300}), (300 << 16) | 694);
  const auto packed = static_cast<std::uint32_t>(PackPoint({-2, -3}));
  EXPECT_EQ(static_cast<std::int16_t>(packed & 0xFFFF), -2);
  EXPECT_EQ(static_cast<std::int16_t>(packed >> 16), -3);
}

TEST(LoginLayout, PremultipliedPixelsScaleColourByAlpha) {
  struct Case { std::uint32_t in, out; };
  const Case cases[] = {
      {0xFF123456u, 0xFF123456u},  // opaque: unchanged
      {0x00FFFFFFu, 0x00000000u},  // transparent: no colour left
      {0x80FF8000u, 0x80804000u},  // half: 255*128/255 = 128, 128*128/255 = 64.25
      {0x01FFFFFFu, 0x01010101u},
      {0xFE000000u, 0xFE000000u},
  };
  for (const auto& c : cases) EXPECT_EQ(Premultiply(c.in), c.out) << std::hex << c.in;
}

TEST(LoginLayout, QqPageSitsBelowTheTitleBandInsideTheBorder) {
  EXPECT_EQ(QqPageBox({100, 50, 740, 480}), (Box{104, 80, 732, 446}));
  // A frame exactly two borders wide and a title band plus one border high leaves a zero-sized
  // page.
  EXPECT_EQ(QqPageBox({0, 0, 8, 34}), (Box{4, 30, 0, 0}));
}

}  // namespace
}  // namespace verev::login
