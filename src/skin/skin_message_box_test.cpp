/*
 * Checks the message box arithmetic with worked numbers: line counting, window size on either side
 * of the 174-pixel threshold, each type's button boxes, captions and results, line splitting, and
 * the rectangles of the painted lines.
 */
#include "skin/skin_message_box.h"

#include <gtest/gtest.h>

namespace verev::skin {
namespace {

TEST(MsgBoxLayout, LineCount) {
  EXPECT_EQ(CountMessageLines(u""), 1);
  EXPECT_EQ(CountMessageLines(u"one line"), 1);
  EXPECT_EQ(CountMessageLines(u"a\nb\nc"), 3);
  EXPECT_EQ(CountMessageLines(u"a\n"), 2);  // a trailing line feed still counts
}

TEST(MsgBoxLayout, WindowSize) {
  // 57 x 23 buttons of resource 133: up to 174 pixels of text keeps 174.
  EXPECT_EQ(MessageBoxSize(174, 17, 57, 23, 1), (Size{174, 17 + 23 + 3 + 90}));
  // 175 exceeds 174, so the width becomes the text plus 60, which is 235.
  EXPECT_EQ(MessageBoxSize(175, 17, 57, 23, 1), (Size{235, 133}));
  EXPECT_EQ(MessageBoxSize(10, 17, 57, 23, 1).w, 174);
  EXPECT_EQ(MessageBoxSize(100, 51, 57, 23, 3), (Size{174, 51 + 23 + 9 + 90}));
}

TEST(MsgBoxLayout, ButtonsOfEachType) {
  const int cw = 235, ch = 133, bw = 57, bh = 23;
  {
    const auto b = MessageBoxButtons(4, cw, ch, bw, bh);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].id, 5000);
    EXPECT_EQ(b[0].caption, u"是");
    EXPECT_EQ(b[0].result, 6);
    // 235 / 2 = 117, so button 1 is at 117 - 10 - 57 = 50, and the top is 133 - 30 - 23 = 80.
    EXPECT_EQ(b[0].box, (Box{117 - 10 - 57, 133 - 30 - 23, 57, 23}));
    EXPECT_EQ(b[1].id, 5001);
    EXPECT_EQ(b[1].caption, u"否");
    EXPECT_EQ(b[1].result, 7);
    EXPECT_EQ(b[1].box, (Box{127, 80, 57, 23}));
    // 20 pixels apart, symmetric about the centre (the odd width loses one pixel).
    EXPECT_EQ(b[1].box.x - (b[0].box.x + b[0].box.w), 20);
  }
  {
    const auto b = MessageBoxButtons(1, 174, ch, bw, bh);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].caption, u"确定");
    EXPECT_EQ(b[0].result, 1);
    EXPECT_EQ(b[1].caption, u"取消");
    EXPECT_EQ(b[1].result, 2);
    // In a 174-pixel client the centre is 87, so the buttons start at 20 and 97.
    EXPECT_EQ(b[0].box.x, 87 - 10 - 57);
    EXPECT_EQ(b[1].box.x, 97);
  }
  // These types, including flag-like values, all fall back to the single OK button.
  for (unsigned type : {0u, 2u, 3u, 5u, 0x40u}) {
    const auto b = MessageBoxButtons(type, cw, ch, bw, bh);
    ASSERT_EQ(b.size(), 1u) << type;
    EXPECT_EQ(b[0].id, 5000) << type;
    EXPECT_EQ(b[0].caption, u"确定") << type;
    // (235 - 57) / 2 rounds 89.5 down to 89.
    EXPECT_EQ(b[0].box, (Box{89, 80, 57, 23})) << type;
  }
}

TEST(MsgBoxLayout, Results) {
  struct Case {
    unsigned type;
    int id;
    int result;
  };
  // Button 2 in a one-button type and an id that no type has both answer 0.
  const Case cases[] = {{0, 5000, 1}, {0, 5001, 0}, {1, 5000, 1}, {1, 5001, 2},
                        {4, 5000, 6}, {4, 5001, 7}, {2, 5000, 1}, {4, 42, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(MessageBoxResult(c.type, c.id), c.result) << c.type << "/" << c.id;
  }
}

TEST(MsgBoxLayout, SplitLines) {
  EXPECT_EQ(SplitMessageLines(u"a\nbc\nd"), (std::vector<u16>{u"a", u"bc", u"d"}));
  // Unlike CountMessageLines, a trailing line feed adds no empty piece here.
  EXPECT_EQ(SplitMessageLines(u"a\n"), (std::vector<u16>{u"a"}));
  EXPECT_EQ(SplitMessageLines(u"a\n\nb"), (std::vector<u16>{u"a", u"", u"b"}));
  EXPECT_EQ(SplitMessageLines(u"\nb"), (std::vector<u16>{u"", u"b"}));
  EXPECT_TRUE(SplitMessageLines(u"").empty());
}

TEST(MsgBoxLayout, TextBlockCentredFrom55) {
  // Three lines measured 120 x 51 in a 235-pixel client: pitch 17, 3 pixels between.
  EXPECT_EQ(MessageLineRect(235, 120, 51, 3, 0), (Rect{57, 55, 177, 72}));
  EXPECT_EQ(MessageLineRect(235, 120, 51, 3, 1), (Rect{57, 75, 177, 92}));
  EXPECT_EQ(MessageLineRect(235, 120, 51, 3, 2), (Rect{57, 95, 177, 112}));
}

}  // namespace
}  // namespace verev::skin
