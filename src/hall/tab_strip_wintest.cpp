// The tab strip drawn for real: image cells, transparency, close boxes,
// clipped captions, repaint regions and the tooltip text, checked pixel by
// pixel in a memory buffer of a real window.
#include "hall/tab_strip_win.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "base/wide_win.h"

namespace verev::hall {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kTabCells[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
constexpr COLORREF kCloseCells[] = {RGB(0, 200, 200), RGB(200, 200, 0), RGB(100, 100, 100)};

// A strip of three solid cells whose first column is the key colour.
fw::UniqueBitmap SolidStrip(int cellW, int cellH, const COLORREF (&cells)[3]) {
  fw::WindowDC screen(nullptr);
  fw::UniqueBitmap bmp(::CreateCompatibleBitmap(screen.get(), cellW * 3, cellH));
  fw::UniqueDC dc(::CreateCompatibleDC(screen.get()));
  fw::SelectScope sel(dc.get(), bmp.get());
  for (int c = 0; c < 3; ++c) {
    RECT r{c * cellW, 0, (c + 1) * cellW, cellH};
    fw::UniqueBrush brush(::CreateSolidBrush(cells[c]));
    ::FillRect(dc.get(), &r, brush.get());
    RECT key{c * cellW, 0, c * cellW + 1, cellH};
    fw::UniqueBrush keyBrush(::CreateSolidBrush(kKey));
    ::FillRect(dc.get(), &key, keyBrush.get());
  }
  return bmp;
}

class TabStripViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hall_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 900, 100, nullptr,
                              nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(hall_);
    tabs_ = SolidStrip(kTabWidth, kTabHeight, kTabCells);
    close_ = SolidStrip(kCloseBoxSize, kCloseBoxSize, kCloseCells);
    ASSERT_TRUE(view_.Init(hall_, tabs_.get(), close_.get()));
    fw::WindowDC screen(nullptr);
    buffer_ = fw::UniqueBitmap(::CreateCompatibleBitmap(screen.get(), 900, 40));
    dc_ = fw::UniqueDC(::CreateCompatibleDC(screen.get()));
    old_ = ::SelectObject(dc_.get(), buffer_.get());
  }
  void TearDown() override {
    if (dc_) ::SelectObject(dc_.get(), old_);
    if (hall_) ::DestroyWindow(hall_);
  }

  void AddTabs(std::initializer_list<const char16_t*> records) {
    for (const char16_t* r : records) {
      const ProcessId pid = ProcessId(model_.Count() + 1);
      model_.ProcessStarted(pid);
      model_.RegisterRecord(pid, r);
      model_.AddTab(1000 + pid, pid);
    }
  }

  void Paint() {
    RECT all{0, 0, 900, 40};
    fw::UniqueBrush white(::CreateSolidBrush(kWhite));
    ::FillRect(dc_.get(), &all, white.get());
    view_.Paint(dc_.get(), model_);
  }
  COLORREF At(int x, int y) const { return ::GetPixel(dc_.get(), x, y); }
  // Caption ink: a pixel clearly darker than every background drawn here (the
  // darkest is the blue cell, channel sum 200). Glyphs are smoothed, so thin
  // strokes of a small font need not reach pure black.
  static int Brightness(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); }
  int DarkestIn(const RECT& r) const {
    int darkest = 3 * 255;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) darkest = std::min(darkest, Brightness(At(x, y)));
    return darkest;
  }
  bool AnyDarkIn(const RECT& r) const { return DarkestIn(r) < 120; }

  HWND hall_ = nullptr;
  fw::UniqueBitmap tabs_, close_, buffer_;
  fw::UniqueDC dc_;
  HGDIOBJ old_ = nullptr;
  TabModel model_;
  TabStripView view_;
};

TEST_F(TabStripViewTest, DrawsTheCellOfEachTabWithTheKeyColourCutOut) {
  AddTabs({u"", u"", u""});  // tab 2, the last added, is selected
  Paint();
  struct Probe {
    int x, y;
    COLORREF colour;
  };
  const Probe probes[] = {
      {125, 4, kTabCells[0]},  {314, 4, kTabCells[0]}, {503, 4, kTabCells[2]},
      {120, 10, kWhite},       {309, 10, kWhite},      // key column of each cell is transparent
      {300, 5, kTabCells[0]},  // no close box on a tab that is not hovered
      {125, 2, kWhite},        {125, 25, kWhite},      {700, 10, kWhite},
  };
  for (const auto& p : probes) EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(TabStripViewTest, HoverShowsTheHoveredCellAndItsCloseBox) {
  AddTabs({u"", u""});
  ASSERT_TRUE(model_.Select(0));
  view_.OnHitTest({350, 10}, model_, false);
  Paint();
  EXPECT_EQ(At(314, 4), kTabCells[1]);
  EXPECT_EQ(At(490, 5), kCloseCells[0]);
  EXPECT_EQ(At(125, 4), kTabCells[2]);
  EXPECT_EQ(At(300, 5), kTabCells[2]);  // the selected tab is not hovered: no close box

  view_.OnHitTest({490, 10}, model_, false);
  Paint();
  EXPECT_EQ(At(490, 5), kCloseCells[1]);

  view_.OnHitTest({490, 60}, model_, false);  // off the strip
  Paint();
  EXPECT_EQ(At(314, 4), kTabCells[0]);
  EXPECT_EQ(At(490, 5), kTabCells[0]);
}

TEST_F(TabStripViewTest, ALongCaptionStopsWhereTheCloseBoxBegins) {
  AddTabs({u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"});
  Paint();
  EXPECT_TRUE(AnyDarkIn({136, 8, 296, 22})) << "darkest " << DarkestIn({136, 8, 296, 22});
  EXPECT_FALSE(AnyDarkIn({296, 3, 309, 25}));
  EXPECT_FALSE(AnyDarkIn({120, 3, 136, 8}));
}

TEST_F(TabStripViewTest, HoverChangesRepaintOnlyTheTabsConcerned) {
  AddTabs({u"a", u"b", u"c"});
  ::UpdateWindow(hall_);
  ::ValidateRect(hall_, nullptr);
  view_.OnHitTest({350, 10}, model_, false);
  RECT dirty{};
  ASSERT_TRUE(::GetUpdateRect(hall_, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 309);
  EXPECT_EQ(dirty.right, 498);
  EXPECT_EQ(dirty.top, 3);
  EXPECT_EQ(dirty.bottom, 25);

  ::ValidateRect(hall_, nullptr);
  view_.OnHitTest({490, 10}, model_, false);  // same tab, onto its close box
  ASSERT_TRUE(::GetUpdateRect(hall_, &dirty, FALSE));
  EXPECT_EQ(dirty.left, 485);
  EXPECT_EQ(dirty.right, 498);
  EXPECT_EQ(dirty.bottom, 16);
}

TEST_F(TabStripViewTest, TooltipCarriesTheHoveredTabsRecord) {
  AddTabs({u"3服-一区-alice", u"7服-二区-bob"});
  view_.OnHitTest({350, 10}, model_, false);
  wchar_t text[80] = L"poison";
  TTTOOLINFOW ti{};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.hwnd = hall_;
  ti.uId = reinterpret_cast<UINT_PTR>(hall_);
  ti.lpszText = text;
  ::SendMessageW(view_.tooltip(), TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
  EXPECT_EQ(std::wstring(text), L"7服-二区-bob");
}

TEST_F(TabStripViewTest, PressSelectsTheTabAndAsksForItsFrame) {
  AddTabs({u"a", u"b", u"c"});
  bool inStrip = false;
  EXPECT_EQ(view_.OnPress({150, 10}, model_, false, inStrip), std::optional<int>(0));
  EXPECT_TRUE(inStrip);
  EXPECT_EQ(model_.Selected(), 0u);
  EXPECT_EQ(view_.OnPress({150, 10}, model_, false, inStrip), std::nullopt);
  EXPECT_EQ(view_.OnPress({150, 10}, model_, true, inStrip), std::optional<int>(0));
  EXPECT_EQ(view_.OnPress({150, 40}, model_, false, inStrip), std::nullopt);
  EXPECT_FALSE(inStrip);
  EXPECT_EQ(model_.Selected(), 0u);
}

}  // namespace
}  // namespace verev::hall
