/*
 * Checks the insets on several clients, and that clients too small for them give an empty area,
 * never an inverted one.
 */
#include "protocol/tab_area.h"

#include <gtest/gtest.h>

namespace verev::protocol {
namespace {

using skin::Rect;

TEST(TabArea, InsetsTheClientRectangle) {
  struct Case {
    Rect client;
    Rect area;
  };
  const Case cases[] = {
      {{0, 0, 1280, 994}, {4, 30, 1276, 990}},
      {{0, 0, 861, 260}, {4, 30, 857, 256}},
      {{10, 20, 110, 120}, {14, 50, 106, 116}},
      {{0, 0, 8, 34}, {4, 30, 4, 30}},  // exactly nothing left
      {{0, 0, 1, 1}, {4, 30, 4, 30}},   // the 1 x 1 start: empty, never inverted
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TabArea(c.client), c.area) << c.client.right << "x" << c.client.bottom;
    EXPECT_GE(TabArea(c.client).Width(), 0);
    EXPECT_GE(TabArea(c.client).Height(), 0);
  }
  const Rect big = TabArea({0, 0, 1000, 700});
  // The width loses 4 on each side; the height loses the 30-pixel band and 4 at the bottom.
  EXPECT_EQ(big.Width(), 1000 - 8);
  EXPECT_EQ(big.Height(), 700 - 34);
}

}  // namespace
}  // namespace verev::protocol
