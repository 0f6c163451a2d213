/*
 * Checks the bytes of BuildDialogTemplate by reading them back with little-endian WORD, DWORD and
 * string readers that move an offset through the header, title, font block and items. The tests
 * cover a header with a font and two items, a template without a font, a title with an embedded
 * null, and the cap on the item count.
 */
#include "fw/dialog_blueprint.h"

#include "base/win32_numbers.h"

#include <gtest/gtest.h>

namespace verev::fw {
namespace {

std::uint16_t WordAt(const std::vector<std::uint8_t>& b, size_t at) {
  // vector::at throws when a read runs past the end, so a template that is too short fails the
  // test instead of reading past the buffer.
  return static_cast<std::uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}
std::uint32_t DwordAt(const std::vector<std::uint8_t>& b, size_t at) {
  return WordAt(b, at) | (static_cast<std::uint32_t>(WordAt(b, at + 2)) << 16);
}
// Reads a null-terminated UTF-16 string and moves `at` past it.
std::u16string StringAt(const std::vector<std::uint8_t>& b, size_t& at) {
  std::u16string s;
  // The loop advances `at` only after it stores a character, so the next line is what skips the
  // terminating zero WORD.
  for (std::uint16_t c; (c = WordAt(b, at)) != 0; at += 2) s.push_back(static_cast<char16_t>(c));
  at += 2;
  return s;
}

TEST(DialogTemplate, HeaderWithFontAndTwoItems) {
  DialogBlueprint layout;
  layout.style = 0x80000000;  // WS_POPUP
  layout.exStyle = 0x8;
  layout.x = -3;
  layout.y = 4;
  layout.cx = 100;
  layout.cy = 50;
  layout.title = u"标题";
  layout.pointSize = 8;
  layout.fontName = u"Tahoma";
  layout.items = {
      {0x1, 0x2, 1, 2, 3, 4, 7, ControlClass::kButton, {}, u"OK"},
      {0, 0, 5, 6, 7, 8, 300, ControlClass::kStatic, u"msctls_progress32", u""},
  };
  const auto b = BuildDialogTemplate(layout);

  EXPECT_EQ(0x80000000u | win32::kDsSetFont, DwordAt(b, 0));
  EXPECT_EQ(0x8u, DwordAt(b, 4));
  EXPECT_EQ(2u, WordAt(b, 8));
  EXPECT_EQ(static_cast<std::uint16_t>(-3), WordAt(b, 10));
  EXPECT_EQ(4u, WordAt(b, 12));
  EXPECT_EQ(100u, WordAt(b, 14));
  EXPECT_EQ(50u, WordAt(b, 16));
  EXPECT_EQ(0u, WordAt(b, 18));  // menu
  EXPECT_EQ(0u, WordAt(b, 20));  // class
  // 22 = style 4 + exStyle 4 + item count 2 + x, y, cx, cy 8 + menu 2 + class 2.
  size_t at = 22;
  EXPECT_EQ(u"标题", StringAt(b, at));
  EXPECT_EQ(8u, WordAt(b, at));
  at += 2;
  EXPECT_EQ(u"Tahoma", StringAt(b, at));

  // First item, DWORD-aligned.
  at = (at + 3) & ~size_t{3};
  // Here `at` is 44: the title's 6 bytes end at 28, the point size at 30 and "Tahoma" at 44, which
  // is already a multiple of 4. Within an item, x is at +8, cy at +14, the id at +16 and the class
  // at +18.
  EXPECT_EQ(0x1u | win32::kWsChild | win32::kWsVisible, DwordAt(b, at));
  EXPECT_EQ(0x2u, DwordAt(b, at + 4));
  EXPECT_EQ(1u, WordAt(b, at + 8));
  EXPECT_EQ(4u, WordAt(b, at + 14));
  EXPECT_EQ(7u, WordAt(b, at + 16));
  // 0xFFFF says that a predefined class atom follows instead of a class name.
  EXPECT_EQ(0xFFFFu, WordAt(b, at + 18));
  EXPECT_EQ(0x0080u, WordAt(b, at + 20));
  at += 22;
  EXPECT_EQ(u"OK", StringAt(b, at));
  EXPECT_EQ(0u, WordAt(b, at));  // no creation data
  at += 2;

  // Second item names its class.
  at = (at + 3) & ~size_t{3};
  EXPECT_EQ(300u, WordAt(b, at + 16));
  // Because className is set there is no 0xFFFF marker, so the class string starts right after the
  // 18 fixed bytes.
  at += 18;
  EXPECT_EQ(u"msctls_progress32", StringAt(b, at));
  EXPECT_EQ(u"", StringAt(b, at));
  EXPECT_EQ(0u, WordAt(b, at));
  // The last item ends the vector, with no padding after it.
  EXPECT_EQ(at + 2, b.size());
}

TEST(DialogTemplate, WithoutFontNoFontBlockAndNoSetFontStyle) {
  DialogBlueprint layout;
  layout.fontName.clear();
  layout.title = u"t";
  const auto b = BuildDialogTemplate(layout);
  EXPECT_EQ(0u, DwordAt(b, 0) & win32::kDsSetFont);
  size_t at = 22;
  EXPECT_EQ(u"t", StringAt(b, at));
  // Without a font the template ends at the title's terminator, with no point size or face name.
  EXPECT_EQ(at, b.size());
}

TEST(DialogTemplate, EmbeddedNullEndsAStringInsteadOfCorruptingTheLayout) {
  DialogBlueprint layout;
  layout.fontName.clear();
  layout.title = std::u16string(u"ab\0cd", 5);
  const auto b = BuildDialogTemplate(layout);
  size_t at = 22;
  EXPECT_EQ(u"ab", StringAt(b, at));
  EXPECT_EQ(at, b.size());
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

TEST(DialogTemplate, ItemCountIsCappedAtTheFormatLimit) {
  DialogBlueprint layout;
  layout.fontName.clear();
  layout.items.resize(0x10000);  // one more than a WORD can count
  const auto b = BuildDialogTemplate(layout);
  EXPECT_EQ(0xFFFFu, WordAt(b, 8));
  // Header (22 bytes + empty title) then 0xFFFF items of 26 bytes (18 fixed +
  // class atom 4 + empty text 2 + creation data 2), each but the last padded to 28.
  const std::size_t header = 24;
  const std::size_t item = 18 + 4 + 2 + 2;
  // 24 is a multiple of 4, so the first item needs no padding: 65534 × 28 + 26 + 24 = 1,835,002
  // bytes.
  EXPECT_EQ(header + (0xFFFF - 1) * 28 + item, b.size());
}

}  // namespace
}  // namespace verev::fw
