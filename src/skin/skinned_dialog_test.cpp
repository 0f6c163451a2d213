#include "skin/skinned_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

namespace verev::skin {
namespace {

// The message box frame: a 30 x 51 skin on a 200 x 120 window, border 4, title 30.
TEST(SkinPieces, StretchedNineGrid) {
  const auto pieces = SkinPieces(200, 120, 30, 51, {4, 30}, true);
  const std::vector<SkinPiece> expected = {
      {{0, 0, 4, 30}, {0, 0, 4, 30}, false},          // top-left
      {{4, 0, 192, 30}, {4, 0, 22, 30}, true},        // top edge
      {{196, 0, 4, 30}, {26, 0, 4, 30}, false},       // top-right
      {{0, 30, 4, 86}, {0, 30, 4, 17}, true},         // left edge
      {{196, 30, 4, 86}, {26, 30, 4, 17}, true},      // right edge
      {{4, 30, 192, 86}, {4, 30, 22, 17}, true},      // centre
      {{0, 116, 4, 4}, {0, 47, 4, 4}, false},         // bottom-left
      {{4, 116, 192, 4}, {4, 47, 22, 4}, true},       // bottom edge
      {{196, 116, 4, 4}, {26, 47, 4, 4}, false},      // bottom-right
  };
  EXPECT_EQ(pieces, expected);
}

TEST(SkinPieces, WholeWindowTitleUsesBorderAsTopRowHeight) {
  const auto pieces = SkinPieces(100, 80, 30, 51, {3, -1}, true);
  ASSERT_EQ(pieces.size(), 9u);
  EXPECT_EQ(pieces[0], (SkinPiece{{0, 0, 3, 3}, {0, 0, 3, 3}, false}));
  EXPECT_EQ(pieces[3], (SkinPiece{{0, 3, 3, 74}, {0, 3, 3, 45}, true}));
}

TEST(SkinPieces, OneToOneCopiesThenReattachesRightAndBottom) {
  const auto pieces = SkinPieces(290, 160, 284, 150, {3, 30}, false);
  const std::vector<SkinPiece> expected = {
      {{0, 0, 290, 160}, {0, 0, 290, 160}, false},     // the picture as it is
      {{287, 0, 3, 30}, {281, 0, 3, 30}, false},       // top-right
      {{287, 30, 3, 127}, {281, 30, 3, 117}, true},    // right edge
      {{0, 157, 3, 3}, {0, 147, 3, 3}, false},         // bottom-left
      {{3, 157, 284, 3}, {3, 147, 278, 3}, true},      // bottom edge
      {{287, 157, 3, 3}, {281, 147, 3, 3}, false},     // bottom-right
  };
  EXPECT_EQ(pieces, expected);
}

TEST(SkinPieces, TinyWindowGetsNoMirroredPieces) {
  // The hall shrinks to 1 x 1: negative sizes would mirror, so they are dropped.
  for (const auto& p : SkinPieces(1, 1, 30, 51, {4, 30}, true)) {
    EXPECT_GT(p.dst.w, 0);
    EXPECT_GT(p.dst.h, 0);
    EXPECT_GT(p.src.w, 0);
    EXPECT_GT(p.src.h, 0);
  }
  // A zero border leaves only the pieces with area.
  const auto pieces = SkinPieces(250, 212, 250, 212, {0, 0}, false);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].dst, (Box{0, 0, 250, 212}));
}

using PointSet = std::set<std::pair<int, int>>;

PointSet AsSet(const std::vector<Point>& pts) {
  PointSet s;
  for (const Point& p : pts) s.insert({p.x, p.y});
  return s;
}

TEST(CornerPixels, RoundedCornersMapToAllFourWindowCorners) {
  // A 30 x 51 skin whose only key pixels are the 2-pixel triangles of each corner.
  const int bw = 30, bh = 51;
  auto isKey = [&](int x, int y) {
    const int cx = std::min(x, bw - 1 - x), cy = std::min(y, bh - 1 - y);
    return cx + cy < 2;
  };
  const PointSet got = AsSet(CornerPixelsToRemove(200, 120, bw, bh, isKey));
  const PointSet expected = {{0, 0},   {1, 0},   {0, 1},   {199, 0},   {198, 0},   {199, 1},
                             {0, 119}, {1, 119}, {0, 118}, {199, 119}, {198, 119}, {199, 118}};
  EXPECT_EQ(got, expected);
}

TEST(CornerPixels, OnlyTheOuterNineByNineSquaresCount) {
  const int bw = 30, bh = 51;
  auto isKey = [](int x, int y) { return (x == 9 && y == 0) || (x == 0 && y == 9) || (x == 15 && y == 25); };
  EXPECT_TRUE(CornerPixelsToRemove(200, 120, bw, bh, isKey).empty());
  auto edge = [](int x, int y) { return x == 8 && y == 8; };
  EXPECT_EQ(AsSet(CornerPixelsToRemove(200, 120, bw, bh, edge)), (PointSet{{8, 8}}));
}

TEST(CornerPixels, NoKeyPixelsKeepsRectangle) {
  EXPECT_TRUE(CornerPixelsToRemove(200, 120, 30, 51, [](int, int) { return false; }).empty());
}

TEST(CornerPixels, SmallSkinReadsOnlyExistingPixels) {
  // A 5 x 4 skin: every read must stay inside it, and every key pixel is found.
  const int bw = 5, bh = 4;
  std::set<std::pair<int, int>> read;
  auto isKey = [&](int x, int y) {
    EXPECT_TRUE(x >= 0 && x < bw && y >= 0 && y < bh) << x << "," << y;
    read.insert({x, y});
    return x == 0 && y == 0;
  };
  const PointSet got = AsSet(CornerPixelsToRemove(50, 40, bw, bh, isKey));
  EXPECT_EQ(read.size(), static_cast<std::size_t>(bw * bh));
  // (0, 0) is both a top row and a bottom row of so short a skin, and both a left
  // column and (as column bw - 1 - 4) one of the right corner's, which is laid
  // against the window's right edge: window column 50 - 1 - 4 = 45.
  EXPECT_EQ(got, (PointSet{{0, 0}, {0, 36}, {45, 0}, {45, 36}}));
}

struct HitCase {
  int x, y;
  bool resizable, maximized;
  int titleHeight;
  int expected;
};

TEST(HitTest, Table) {
  const int cw = 400, ch = 300, border = 4;
  const HitCase cases[] = {
      // resizable, T = 30, B = 4
      {2, 1, true, false, 30, kHitTopLeft},
      {10, 1, true, false, 30, kHitTop},
      {10, 3, true, false, 30, kHitCaption},
      {10, 29, true, false, 30, kHitCaption},
      {10, 30, true, false, 30, kHitDefault},
      {0, 150, true, false, 30, kHitLeft},
      {3, 297, true, false, 30, kHitBottomLeft},
      {399, 0, true, false, 30, kHitTopRight},
      {396, 150, true, false, 30, kHitRight},
      {396, 299, true, false, 30, kHitBottomRight},
      {200, 296, true, false, 30, kHitBottom},
      {200, 295, true, false, 30, kHitDefault},
      {2, 2, true, false, -1, kHitTopLeft},
      {200, 150, true, false, -1, kHitCaption},
      {200, 297, true, false, -1, kHitCaption},  // the whole-window band wins over the bottom
      // maximised: always the platform's answer
      {2, 1, true, true, 30, kHitDefault},
      {10, 10, true, true, 30, kHitDefault},
      {10, 10, false, true, -1, kHitDefault},
      // not resizable: the title band drags, nothing resizes
      {0, 0, false, false, 30, kHitCaption},
      {10, 29, false, false, 30, kHitCaption},
      {10, 30, false, false, 30, kHitDefault},
      {0, 150, false, false, 30, kHitDefault},
      {200, 250, false, false, -1, kHitCaption},
      {10, 5, false, false, 0, kHitDefault},
  };
  for (const HitCase& c : cases) {
    const HitState state{cw, ch, c.resizable, c.maximized};
    EXPECT_EQ(HitTestFrame(c.x, c.y, state, {border, c.titleHeight}), c.expected)
        << "point " << c.x << "," << c.y << " resizable=" << c.resizable
        << " maximized=" << c.maximized << " T=" << c.titleHeight;
  }
}

TEST(HitTest, SizingCommands) {
  const std::pair<int, unsigned> cases[] = {
      {kHitLeft, 0xF001},    {kHitRight, 0xF002},      {kHitTop, 0xF003},
      {kHitTopLeft, 0xF004}, {kHitTopRight, 0xF005},   {kHitBottom, 0xF006},
      {kHitBottomLeft, 0xF007}, {kHitBottomRight, 0xF008},
  };
  for (const auto& [hit, cmd] : cases) EXPECT_EQ(SizingCommandForHit(hit), cmd) << hit;
  EXPECT_EQ(SizingCommandForHit(kHitCaption), std::nullopt);
  EXPECT_EQ(SizingCommandForHit(kHitDefault), std::nullopt);
  EXPECT_EQ(SizingCommandForHit(1), std::nullopt);
}

TEST(Maximize, LimitsAndCentres) {
  struct Case {
    Rect work;
    int maxW, maxH;
    Rect expected;
  };
  const Case cases[] = {
      {{0, 0, 1280, 994}, 1440, 900, {0, 47, 1280, 947}},
      {{0, 0, 1920, 1040}, 1440, 900, {240, 70, 1680, 970}},
      {{0, 0, 1280, 1024}, 1280, 1024, {0, 0, 1280, 1024}},
      {{100, 20, 1381, 1020}, 1280, 1000, {100, 20, 1381, 1020}},  // odd difference 1: (1)/2 = 0
      {{100, 20, 1383, 1020}, 1280, 1000, {101, 20, 1382, 1020}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaximizedRect(c.work, c.maxW, c.maxH), c.expected)
        << c.work.left << "," << c.work.top << "," << c.work.right << "," << c.work.bottom;
  }
}

TEST(Maximize, InitialRestoreIsMeasuredFromScreenOrigin) {
  EXPECT_EQ(InitialRestoreRect({0, 0, 1280, 994}), (Rect{160, 124, 1120, 870}));
  // A work area not at the origin: left and top are W/8 and H/8 themselves.
  EXPECT_EQ(InitialRestoreRect({200, 30, 1480, 1030}), (Rect{160, 125, 1320, 905}));
  EXPECT_EQ(InitialRestoreRect({0, 0, 7, 7}), (Rect{0, 0, 7, 7}));
}

TEST(TitleButtons, PlacementWithAllThree) {
  const TitleButtonSizes sizes{ButtonSize{33, 28}, ButtonSize{27, 28}, ButtonSize{27, 28}};
  const auto r = PlaceTitleButtons(400, sizes, {0, 0, 0});
  EXPECT_EQ(r.close, (Rect{367, 0, 400, 28}));
  EXPECT_EQ(r.maximize, (Rect{340, 0, 367, 28}));
  EXPECT_EQ(r.minimize, (Rect{313, 0, 340, 28}));
}

TEST(TitleButtons, PlacementWithGapsAndMissingButtons) {
  const TitleButtonSpacing spacing{5, 1, 2};
  {
    const auto r = PlaceTitleButtons(400, {ButtonSize{33, 28}, std::nullopt, ButtonSize{27, 28}},
                                     spacing);
    EXPECT_EQ(r.close, (Rect{362, 1, 395, 29}));
    EXPECT_FALSE(r.maximize);
    EXPECT_EQ(r.minimize, (Rect{333, 1, 360, 29}));  // stands where the maximise button would
  }
  {
    const auto r = PlaceTitleButtons(400, {std::nullopt, ButtonSize{27, 28}, ButtonSize{27, 28}},
                                     spacing);
    EXPECT_FALSE(r.close);
    EXPECT_EQ(r.maximize, (Rect{366, 1, 393, 29}));  // missing close counts as width 0
    EXPECT_EQ(r.minimize, (Rect{337, 1, 364, 29}));
  }
  {
    const auto r = PlaceTitleButtons(250, {ButtonSize{36, 14}, std::nullopt, std::nullopt},
                                     {3, 3, 0});
    EXPECT_EQ(r.close, (Rect{211, 3, 247, 17}));
  }
}

TEST(TitleButtons, RelayoutAfterResize) {
  const TitleButtonSizes all{ButtonSize{33, 28}, ButtonSize{27, 28}, ButtonSize{27, 28}};
  const auto r = RelayTitleButtons(1000, 0, all);
  EXPECT_EQ(r.close, 967);
  EXPECT_EQ(r.maximize, 940);
  EXPECT_EQ(r.minimize, 913);
  const auto s = RelayTitleButtons(300, 5, {ButtonSize{33, 28}, std::nullopt, ButtonSize{27, 28}});
  EXPECT_EQ(s.close, 262);
  EXPECT_FALSE(s.maximize);
  EXPECT_EQ(s.minimize, 235);
}

TEST(TitleText, IconAndTextPositions) {
  EXPECT_EQ(TitleIconPos({4, 30}), (Point{4, 7}));
  EXPECT_EQ(TitleIconPos({3, -1}), (Point{3, 6}));
  EXPECT_EQ(TitleTextPos({4, 30}, false, -11), (Point{9, 8}));
  EXPECT_EQ(TitleTextPos({4, 30}, true, -12), (Point{25, 7}));  // (31 - 12) / 2 = 9
  EXPECT_EQ(TitleTextPos({3, -1}, false, -11), (Point{8, 4}));  // negative half
  EXPECT_EQ(TitleTextPos({0, 0}, false, 0), (Point{5, -2}));    // half 0 -> -2
}

}  // namespace
}  // namespace verev::skin
