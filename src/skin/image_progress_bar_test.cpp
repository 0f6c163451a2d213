/*
 * Checks the progress geometry against hand-worked tables: centring with truncated halves, and
 * fill splits over ordinary, clamped, offset, empty and inverted ranges.
 */
#include "skin/image_progress_bar.h"

#include <gtest/gtest.h>

#include <string>

namespace verev::skin {
namespace {

TEST(ProgressLayout, BarCentredInTrack) {
  EXPECT_EQ(ProgressBarRect(390, 21, 390, 21), (Rect{0, 0, 390, 21}));
  EXPECT_EQ(ProgressBarRect(390, 21, 380, 15), (Rect{5, 3, 385, 18}));
  // A track one pixel larger in each direction gives the same rect, because (391 - 380) / 2
  // truncates to 5.
  EXPECT_EQ(ProgressBarRect(391, 22, 380, 15), (Rect{5, 3, 385, 18}));  // truncated halves
}

TEST(ProgressLayout, FillTable) {
  struct Case {
    int barW, lower, upper, pos;
    int fill, half, rest, restSrcX;
  };
  const Case cases[] = {
      {390, 0, 100, 50, 195, 97, 98, 292},   // pixels 0-96, then the last 98
      {390, 0, 100, 0, 0, 0, 0, 390},
      {390, 0, 100, 100, 390, 195, 195, 195},
      {390, 0, 100, 1, 3, 1, 2, 388},        // 3.9 truncated
      {390, 0, 3, 1, 130, 65, 65, 325},
      {390, 0, 100, 150, 390, 195, 195, 195},  // beyond the range: full, never wider
      {390, 0, 100, -5, 0, 0, 0, 390},
      {390, 50, 150, 100, 195, 97, 98, 292},   // measured from the lower end
      {390, 0, 0, 0, 0, 0, 0, 0},              // empty range: nothing, no division by zero
      {390, 10, 5, 7, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ProgressFill f = ProgressFillParts(c.barW, c.lower, c.upper, c.pos);
    const std::string row = std::to_string(c.lower) + ".." + std::to_string(c.upper) + " @" +
                            std::to_string(c.pos);
    EXPECT_EQ(f.fill, c.fill) << row;
    EXPECT_EQ(f.half, c.half) << row;
    EXPECT_EQ(f.rest, c.rest) << row;
    if (f.fill > 0) {
      EXPECT_EQ(f.restSrcX, c.restSrcX) << row;
    }
    // Holds in every row, so the two copies together always span exactly the computed fill.
    EXPECT_EQ(f.half + f.rest, f.fill) << row;
  }
}

}  // namespace
}  // namespace verev::skin
