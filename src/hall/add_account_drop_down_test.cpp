#include "hall/add_account_drop_down.h"

#include <gtest/gtest.h>

namespace verev::hall {
namespace {

using skin::Point;

TEST(AddAccountDropDown, HangsRightAlignedUnderTheLink) {
  EXPECT_EQ(DropDownOrigin(900, 40, 284), (Point{616, 40}));
  EXPECT_EQ(DropDownOrigin(100, 25, 284), (Point{-184, 25}));  // the system keeps it on screen, not us
}

}  // namespace
}  // namespace verev::hall
