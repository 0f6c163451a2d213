/*
 * Checks WrapLabelText and the label geometry helpers against fixed widths, so the wrapping rules
 * run with no device context. The table test covers line breaks, exact fits, too-wide characters
 * and the too-narrow area. A separate test records each width the wrapper asks for, and the layout
 * tests check rectangles and heights with worked numbers.
 */
#include "skin/skin_label.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace verev::skin {
namespace {

// A fixed-pitch stand-in for DT_CALCRECT: ASCII 7 pixels, 'W' 50, anything else 12.
int FakeWidth(u16view s) {
  int w = 0;
  // Widths per character: 'W' is 50, wider than the 30-pixel areas so it must sit alone, any other
  // ASCII is 7, and the rest are 12. So "abc" measures 21 and fits a 21-pixel area exactly.
  for (char16_t c : s) w += c == u'W' ? 50 : c < 0x80 ? 7 : 12;
  return w;
}

// The default avg of 7 equals one ASCII width, so a 6-pixel area is narrower than an average
// character and must give no lines.
std::vector<u16> Wrap(u16view text, int width, int avg = 7) {
  int calls = 0;
  auto lines = WrapLabelText(text, width, avg, [&](u16view s) {
    // A runaway loop shows up as a failure instead of a hang.
    if (++calls > 10000) throw std::runtime_error("measuring without end");
    return FakeWidth(s);
  });
  return lines;
}

TEST(LabelWrap, Table) {
  struct Case {
    const char* what;
    u16 text;
    int width;
    std::vector<u16> expected;
  };
  const Case cases[] = {
      {"fits on one line", u"abc", 100, {u"abc"}},
      {"empty text draws one empty line", u"", 100, {u""}},
      {"CR LF breaks once, CR ignored", u"ab\r\ncd", 100, {u"ab", u"cd"}},
      {"lone CR ignored", u"a\rb", 100, {u"ab"}},
      {"wraps before the overflowing char", u"abcdefg", 21, {u"abc", u"def", u"g"}},
      {"exact fit stays", u"abc", 21, {u"abc"}},
      {"trailing LF leaves an empty last line", u"ab\n", 100, {u"ab", u""}},
      {"CJK wraps by width", u"登录其他账号", 30, {u"登录", u"其他", u"账号"}},
      {"too-wide char alone on its line", u"aWb", 30, {u"a", u"W", u"b"}},
      {"too-wide char first", u"Wab", 30, {u"W", u"ab"}},
      {"too-wide chars in a row", u"WW", 30, {u"W", u"W"}},
      {"too-wide char last", u"abW", 30, {u"ab", u"W"}},
      {"area narrower than an average char draws nothing", u"abc", 6, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Wrap(c.text, c.width), c.expected) << c.what;
  }
}

TEST(LabelWrap, MeasuresTheGrowingLine) {
  std::vector<u16> measured;
  // At width 14, "ab" measures 14 and fits, "abc" measures 21 and breaks, and the new line starts
  // at 'c', so "cd" is measured next.
  WrapLabelText(u"abcd", 14, 7, [&](u16view s) {
    measured.emplace_back(s);
    return FakeWidth(s);
  });
  // "a" alone is never measured: one character always has its place.
  const std::vector<u16> expected = {u"ab", u"abc", u"cd"};
  EXPECT_EQ(measured, expected);
}

TEST(LabelLayout, AreaAndImage) {
  const Rect client{0, 0, 120, 16};
  EXPECT_EQ(LabelTextArea(client, 0), client);
  // The left edge moves by the image width plus the 6-pixel gap: 14 + 6 = 20.
  EXPECT_EQ(LabelTextArea(client, 14), (Rect{20, 0, 120, 16}));  // 14-pixel lock image
  EXPECT_EQ(LabelImagePos(16, 16), (Point{3, 0}));
  // The image is centred vertically with the remainder rounded down, (21 - 16) / 2 = 2, at x = 3.
  EXPECT_EQ(LabelImagePos(21, 16), (Point{3, 2}));
  // 131 / 11 rounds down to 11 and 10 / 11 to 0.
  EXPECT_EQ(AverageCharWidth(131), 11);
  EXPECT_EQ(AverageCharWidth(10), 0);
}

TEST(LabelLayout, LineRectsAreLineHeightPlusGapApart) {
  const Rect area{20, 5, 120, 25};
  // Line i starts at area.top + i * (17 + 3) and is 17 high, so the tops are 5, 25 and 45.
  EXPECT_EQ(LabelLineRect(area, 0, 17, 3), (Rect{20, 5, 120, 22}));
  EXPECT_EQ(LabelLineRect(area, 1, 17, 3), (Rect{20, 25, 120, 42}));
  EXPECT_EQ(LabelLineRect(area, 2, 17, 3), (Rect{20, 45, 120, 62}));
}

TEST(LabelLayout, GrowthOnlyWhenTooLow) {
  // Three lines need 3 * 17 plus 2 gaps of 3, which is 57. One line needs 17, which the current
  // height already gives.
  EXPECT_EQ(LabelGrownHeight(17, 3, 17, 3), 3 * 17 + 2 * 3);
  EXPECT_EQ(LabelGrownHeight(17, 1, 17, 3), std::nullopt);
  EXPECT_EQ(LabelGrownHeight(100, 3, 17, 3), std::nullopt);  // never shrinks
  EXPECT_EQ(LabelGrownHeight(56, 3, 17, 3), 57);
  EXPECT_EQ(LabelGrownHeight(57, 3, 17, 3), std::nullopt);
  EXPECT_EQ(LabelGrownHeight(5, 0, 17, 3), std::nullopt);  // nothing drawn
}

}  // namespace
}  // namespace verev::skin
