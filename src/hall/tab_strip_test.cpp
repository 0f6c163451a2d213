/*
 * Checks the strip geometry, the hit test at every boundary pixel and the effects that each
 * TabStrip mouse method reports, all without a window. The geometry cases use absolute pixels, so
 * a change to any constant in tab_strip.h shows up here as concrete numbers. The hover tests drive
 * one TabStrip through a sequence of moves, so each expectation depends on the state left by the
 * call before it. The press cases build a fresh TabStrip for each row, while the release cases can
 * share one because those methods are const.
 */
#include "hall/tab_strip.h"

#include <gtest/gtest.h>

namespace verev::hall {
namespace {

TEST(TabStripGeometry, RectanglesOfEachTab) {
  struct Case {
    int i;
    Rect tab, closeBox, caption;
  };
  // Each row follows from tab left = 120 + 189 i: tab 1 spans 309 to 498, its close box starts at
  // 309 + 176 = 485 and is 13 pixels each way, and its caption starts at 309 + 16 = 325.
  const Case cases[] = {
      {0, {120, 3, 309, 25}, {296, 3, 309, 16}, {136, 8, 296, 22}},
      {1, {309, 3, 498, 25}, {485, 3, 498, 16}, {325, 8, 485, 22}},
      {2, {498, 3, 687, 25}, {674, 3, 687, 16}, {514, 8, 674, 22}},
      {3, {687, 3, 876, 25}, {863, 3, 876, 16}, {703, 8, 863, 22}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TabRect(c.i), c.tab) << "tab " << c.i;
    EXPECT_EQ(CloseBoxRect(c.i), c.closeBox) << "tab " << c.i;
    EXPECT_EQ(CaptionRect(c.i), c.caption) << "tab " << c.i;
    // Captions stop where the close box begins, 13 pixels before the tab's end.
    EXPECT_EQ(CaptionRect(c.i).right, CloseBoxRect(c.i).left);
    EXPECT_EQ(TabRect(c.i).right - CaptionRect(c.i).right, 13);
  }
}

TEST(TabStripGeometry, StripRectCoversTheTabs) {
  // No tabs gives an empty strip whose right edge equals its left edge.
  EXPECT_EQ(StripRect(0), (Rect{120, 3, 120, 25}));
  EXPECT_EQ(StripRect(1), (Rect{120, 3, 309, 25}));
  EXPECT_EQ(StripRect(3), (Rect{120, 3, 687, 25}));
}

TEST(TabStripGeometry, HitTestAtEveryEdge) {
  struct Case {
    Point p;
    int count;
    std::optional<StripHit> hit;
  };
  const std::optional<StripHit> none;
  // The cases probe each side of every boundary: columns 120 and 120 + 189 n are outside, rows 3
  // and 24 are inside, and tab 0's close box covers x 296 to 308 and y 3 to 15.
  const Case cases[] = {
      {{200, 10}, 0, none},  // no tabs, no strip
      {{120, 10}, 1, none},  // left edge is outside
      {{121, 10}, 1, StripHit{0, false}},
      {{308, 20}, 1, StripHit{0, false}},  // last column of the only tab
      {{309, 10}, 1, none},                // right edge is outside
      {{200, 2}, 1, none},
      {{200, 3}, 1, StripHit{0, false}},
      {{200, 24}, 1, StripHit{0, false}},
      {{200, 25}, 1, none},
      {{308, 15}, 1, StripHit{0, true}},  // close box corners
      {{296, 3}, 1, StripHit{0, true}},
      {{295, 3}, 1, StripHit{0, false}},
      {{308, 16}, 1, StripHit{0, false}},
      {{296, 15}, 1, StripHit{0, true}},
      {{309, 15}, 2, StripHit{1, false}},  // first column of tab 1
      {{308, 15}, 2, StripHit{0, true}},
      {{485, 3}, 2, StripHit{1, true}},
      {{497, 15}, 2, StripHit{1, true}},
      {{498, 15}, 2, none},
      {{498, 15}, 3, StripHit{2, false}},
      {{686, 24}, 3, StripHit{2, false}},
      {{686, 15}, 3, StripHit{2, true}},
      {{687, 10}, 3, none},
      {{-50, 10}, 3, none},
  };
  for (const auto& c : cases)
    EXPECT_EQ(HitTestStrip(c.p, c.count), c.hit) << "(" << c.p.x << ", " << c.p.y << ") with " << c.count;
}

TEST(TabStripHover, MovingBetweenTabsRepaintsBothAndRenewsTheTip) {
  TabStrip s;
  // First move into tab 0: hover was -1, so only the new tab is repainted, and the tooltip, which
  // was off, switches on with tab 0's record.
  auto fx = s.MouseMove({150, 10}, 2, false);
  EXPECT_TRUE(fx.inStrip);
  EXPECT_EQ(fx.repaint, std::vector<Rect>{TabRect(0)});
  EXPECT_EQ(fx.tip, TipChange::kShow);
  EXPECT_EQ(fx.tipTab, 0);
  EXPECT_EQ(s.hoverTab(), 0);
  EXPECT_EQ(s.hoverPart(), kPartBody);

  fx = s.MouseMove({160, 12}, 2, false);  // same tab, same part: nothing to do
  EXPECT_TRUE(fx.repaint.empty());
  EXPECT_EQ(fx.tip, TipChange::kNone);

  // The tab changed while the tip was on, so the old and the new tab are repainted in that order
  // and the tip is switched off.
  fx = s.MouseMove({350, 10}, 2, false);
  EXPECT_EQ(fx.repaint, (std::vector<Rect>{TabRect(0), TabRect(1)}));
  EXPECT_EQ(fx.tip, TipChange::kHide);
  EXPECT_FALSE(s.tipActive());

  // Same tab and same part, so nothing is repainted, but the tip was off and now returns with tab
  // 1's record.
  fx = s.MouseMove({351, 10}, 2, false);  // the next move shows tab 1's record
  EXPECT_EQ(fx.tip, TipChange::kShow);
  EXPECT_EQ(fx.tipTab, 1);
  EXPECT_TRUE(fx.repaint.empty());
}

TEST(TabStripHover, CloseBoxHotAndPressedRepaintOnlyTheBox) {
  TabStrip s;
  s.MouseMove({150, 10}, 1, false);
  // Same tab, with the part going from body to hot close box: only the box is redrawn and the tip
  // goes off.
  auto fx = s.MouseMove({300, 10}, 1, false);
  EXPECT_EQ(fx.repaint, std::vector<Rect>{CloseBoxRect(0)});
  EXPECT_EQ(fx.tip, TipChange::kHide);
  EXPECT_EQ(s.hoverPart(), kPartCloseHot);
  EXPECT_EQ(s.CloseCellOf(0), std::optional<int>(kPartCloseHot));

  // Holding the left button turns the hot close box into the pressed one, again repainting only
  // the box.
  fx = s.MouseMove({300, 10}, 1, true);
  EXPECT_EQ(fx.repaint, std::vector<Rect>{CloseBoxRect(0)});
  EXPECT_EQ(s.hoverPart(), kPartClosePressed);

  // Moving back onto the body repaints the box; the tip was off, so it comes back, and the close
  // box stays drawn in cell 0.
  fx = s.MouseMove({200, 10}, 1, true);  // back onto the body
  EXPECT_EQ(fx.repaint, std::vector<Rect>{CloseBoxRect(0)});
  EXPECT_EQ(fx.tip, TipChange::kShow);
  EXPECT_EQ(s.CloseCellOf(0), std::optional<int>(kPartBody));
}

TEST(TabStripHover, EnteringAnotherTabStraightOntoItsCloseBox) {
  TabStrip s;
  s.MouseMove({150, 10}, 2, false);
  // x 490 lies in tab 1's close box (485 to 497); the tip is hidden both for the tab change and
  // for the close box, and both tabs are repainted.
  auto fx = s.MouseMove({490, 10}, 2, false);
  EXPECT_EQ(fx.repaint, (std::vector<Rect>{TabRect(0), TabRect(1)}));
  EXPECT_EQ(fx.tip, TipChange::kHide);
  EXPECT_EQ(s.hoverTab(), 1);
  EXPECT_EQ(s.hoverPart(), kPartCloseHot);
}

TEST(TabStripHover, LeavingTheStripRepaintsTheHoveredTab) {
  TabStrip s;
  s.MouseMove({400, 10}, 2, false);
  // y 40 is below row 24, so the hit test fails and the hovered tab 1 is repainted.
  auto fx = s.MouseMove({400, 40}, 2, false);
  EXPECT_FALSE(fx.inStrip);
  EXPECT_EQ(fx.repaint, std::vector<Rect>{TabRect(1)});
  EXPECT_EQ(fx.tip, TipChange::kHide);
  EXPECT_EQ(s.hoverTab(), -1);
  EXPECT_EQ(s.hoverPart(), kPartNone);
  // A second move outside finds no hover and no tip, so nothing is reported.
  fx = s.MouseMove({400, 40}, 2, false);
  EXPECT_TRUE(fx.repaint.empty());
  EXPECT_EQ(fx.tip, TipChange::kNone);

  s.MouseMove({400, 10}, 2, false);
  // Leave repaints the hovered tab the same way, and a second Leave has nothing left to do.
  fx = s.Leave();
  EXPECT_EQ(fx.repaint, std::vector<Rect>{TabRect(1)});
  EXPECT_EQ(s.hoverTab(), -1);
  EXPECT_TRUE(s.Leave().repaint.empty());
}

TEST(TabStripCells, SelectedBeatsHoveredAndOnlyTheHoveredTabHasACloseBox) {
  TabStrip s;
  // x 400 lies in tab 1 when there are three tabs.
  s.MouseMove({400, 10}, 3, false);  // hover tab 1
  EXPECT_EQ(s.TabCellOf(0, 0), kTabSelected);
  EXPECT_EQ(s.TabCellOf(1, 0), kTabHovered);
  EXPECT_EQ(s.TabCellOf(2, 0), kTabNormal);
  EXPECT_EQ(s.TabCellOf(1, 1), kTabSelected);
  EXPECT_EQ(s.CloseCellOf(0), std::nullopt);
  // The hovered body part is 0, which is also the close box's normal image cell.
  EXPECT_EQ(s.CloseCellOf(1), std::optional<int>(kPartBody));
  s.ClearHover();
  EXPECT_EQ(s.CloseCellOf(1), std::nullopt);
  EXPECT_EQ(s.TabCellOf(1, 0), kTabNormal);
}

TEST(TabStripPress, SelectsShowsAndPressesTheCloseBox) {
  struct Case {
    const char* name;
    Point p;
    int selected;
    bool hallPage;
    std::optional<int> select, show;
    std::vector<Rect> repaint;
    int hoverPart;
  };
  // Each row gets a fresh TabStrip with two tabs, so hover starts at -1 and only a press on a
  // close box changes hoverPart.
  const Case cases[] = {
      {"other tab body", {350, 10}, 0, false, 1, 1, {TabRect(0), TabRect(1)}, kPartNone},
      {"selected tab body", {350, 10}, 1, false, {}, {}, {}, kPartNone},
      {"selected tab under the hall page", {350, 10}, 1, true, {}, 1, {}, kPartNone},
      {"close box of the selected tab", {490, 10}, 1, false, {}, {}, {CloseBoxRect(1)}, kPartClosePressed},
      {"close box of another tab", {490, 10}, 0, false, 1, 1,
       {TabRect(0), TabRect(1), CloseBoxRect(1)}, kPartClosePressed},
  };
  for (const auto& c : cases) {
    TabStrip s;
    auto fx = s.Press(c.p, 2, c.selected, c.hallPage);
    EXPECT_TRUE(fx.inStrip) << c.name;
    EXPECT_EQ(fx.select, c.select) << c.name;
    EXPECT_EQ(fx.show, c.show) << c.name;
    EXPECT_EQ(fx.repaint, c.repaint) << c.name;
    EXPECT_EQ(s.hoverPart(), c.hoverPart) << c.name;
    EXPECT_EQ(fx.close, std::nullopt) << c.name;
  }
  TabStrip s;
  EXPECT_FALSE(s.Press({120, 10}, 2, 0, false).inStrip);
}

TEST(TabStripPress, PressingACloseBoxRepaintsAHoverLeftOnAnotherTab) {
  TabStrip s;
  s.MouseMove({150, 10}, 2, false);
  // The earlier move left hover on tab 0; pressing tab 1's close box while tab 1 is selected
  // repaints tab 0 and then the box, with no selection change.
  auto fx = s.Press({490, 10}, 2, 1, false);
  EXPECT_EQ(fx.repaint, (std::vector<Rect>{TabRect(0), CloseBoxRect(1)}));
  EXPECT_EQ(s.hoverTab(), 1);
}

TEST(TabStripRelease, OnlyTheCloseBoxClosesAndTheMiddleButtonClosesAnywhere) {
  struct Case {
    Point p;
    bool inStrip;
    std::optional<int> leftClose, middleClose;
  };
  // (490, 16) is just below tab 1's close box, (309, 10) is tab 1's first column, (498, 10) is
  // past the last of two tabs, and (300, 30) is below the strip.
  const Case cases[] = {
      {{300, 10}, true, 0, 0},  {{200, 10}, true, {}, 0},   {{490, 15}, true, 1, 1},
      {{490, 16}, true, {}, 1}, {{309, 10}, true, {}, 1},   {{120, 10}, false, {}, {}},
      {{498, 10}, false, {}, {}}, {{300, 30}, false, {}, {}},
  };
  // One TabStrip serves every row because Release, MiddleRelease and DoubleClick leave it
  // unchanged.
  TabStrip s;
  for (const auto& c : cases) {
    auto left = s.Release(c.p, 2);
    auto middle = s.MiddleRelease(c.p, 2);
    EXPECT_EQ(left.inStrip, c.inStrip) << c.p.x << "," << c.p.y;
    EXPECT_EQ(left.close, c.leftClose) << c.p.x << "," << c.p.y;
    EXPECT_EQ(middle.inStrip, c.inStrip) << c.p.x << "," << c.p.y;
    EXPECT_EQ(middle.close, c.middleClose) << c.p.x << "," << c.p.y;
    EXPECT_EQ(s.DoubleClick(c.p, 2).inStrip, c.inStrip) << c.p.x << "," << c.p.y;
  }
}

TEST(TabStripRelease, PressOnTheBodyThenReleaseOnTheCloseBoxCloses) {
  TabStrip s;
  // The press position plays no part: a release on the box at x 300 closes tab 0, and a press on
  // the box followed by a release on the body closes nothing.
  s.Press({200, 10}, 1, 0, false);
  EXPECT_EQ(s.Release({300, 10}, 1).close, std::optional<int>(0));
  s.Press({300, 10}, 1, 0, false);
  EXPECT_EQ(s.Release({250, 10}, 1).close, std::nullopt);
}

}  // namespace
}  // namespace verev::hall
