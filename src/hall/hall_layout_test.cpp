/*
 * Checks the title layout, the minimum-size rule, and TitleSizer's memory of the last width
 * against fixed numbers.
 */
#include "hall/hall_layout.h"

#include <gtest/gtest.h>

namespace verev::hall {
namespace {

using skin::Box;
using skin::Rect;

TEST(HallLayout, TitleControlsKeepTheirDistanceFromTheRightEdge) {
  // A wide width, the two-tab minimum and a narrow width; the offsets from the right edge are the
  // same for all three.
  for (int cx : {1280, 861, 300}) {
    const TitleControls t = LayoutTitleControls(cx);
    EXPECT_EQ(t.hide, (Box{cx - 114, 0, 27, 27})) << cx;
    EXPECT_EQ(t.sound, (Box{cx - 141, 0, 27, 27})) << cx;
    EXPECT_EQ(t.menu, (Box{cx - 185, 0, 44, 28})) << cx;
    EXPECT_EQ(t.addAccount, (Box{cx - 285, 7, 92, 16})) << cx;
    // Side by side, right to left, without overlapping.
    EXPECT_EQ(t.sound.x + t.sound.w, t.hide.x);
    EXPECT_EQ(t.menu.x + t.menu.w, t.sound.x);
    EXPECT_LE(t.addAccount.x + t.addAccount.w, t.menu.x);
  }
}

TEST(HallLayout, MinimumSizeOnlyWhileTabsExist) {
  struct Case {
    size_t tabs;
    Size proposed;
    std::optional<Size> raised;
  };
  // Each tab adds 189 to the 483 beside the tabs, giving 672, 861, 1050 and 1239 for one to four
  // tabs. A width one short of these is raised and the exact value stands; only a dimension that
  // is too small is raised.
  const Case cases[] = {
      {0, {1, 1}, std::nullopt},
      {1, {672, 260}, std::nullopt},
      {1, {671, 260}, Size{672, 260}},
      {2, {861, 260}, std::nullopt},
      {2, {860, 400}, Size{861, 400}},
      {2, {900, 259}, Size{900, 260}},
      {2, {1, 1}, Size{861, 260}},
      {3, {1049, 300}, Size{1050, 300}},
      {4, {1238, 300}, Size{1239, 300}},
      {4, {1239, 300}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RaiseToMinimum(c.tabs, c.proposed), c.raised)
        << c.tabs << " tabs, " << c.proposed.cx << "x" << c.proposed.cy;
  EXPECT_EQ(MinimumWidth(2), 861);
}

TEST(HallLayout, TitleControlsMoveOnlyWhenTheWidthChanges) {
  TitleSizer s;
  const Rect win{100, 50, 900, 600};
  // The first call moves the controls, because the stored width starts at 0.
  EXPECT_TRUE(s.OnSize(800, true, false, win).moveControls);
  EXPECT_FALSE(s.OnSize(800, true, false, win).moveControls);
  EXPECT_TRUE(s.OnSize(801, true, false, win).moveControls);
  EXPECT_FALSE(s.OnSize(700, false, false, win).moveControls);  // no controls yet
  EXPECT_FALSE(s.OnSize(700, true, false, win).moveControls);   // the width was remembered
}

TEST(HallLayout, OlderSystemsRepairTheTopRightCornerWhenNarrowing) {
  TitleSizer s;
  const Rect win{100, 50, 900, 600};
  EXPECT_FALSE(s.OnSize(800, true, true, win).desktopRepair);  // widening from 0
  // With the window's right edge at 900 and top at 50, the square spans 896 to 900 across and 50
  // to 54 down.
  EXPECT_EQ(s.OnSize(700, true, true, win).desktopRepair, (Rect{896, 50, 900, 54}));
  EXPECT_FALSE(s.OnSize(700, true, true, win).desktopRepair);
  EXPECT_FALSE(s.OnSize(600, true, false, win).desktopRepair);  // newer systems do not need it
}

}  // namespace
}  // namespace verev::hall
