/*
 * Checks that CountGuiObjects rises by the expected amounts while GDI and USER objects exist and
 * falls back to the earlier counts once they are freed. Each case makes its objects and hands back
 * a closure that frees them, with counts taken before, between and after; an icon is counted
 * separately inside the scope of its owner.
 */
#include "fw/gui_objects_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "fw/handles_win.h"

namespace verev::fw {
namespace {

// Each case makes some objects and returns how to free them again.
struct Case {
  const char* what;
  // Returns the freeing step; the owners sit in shared_ptr because std::function needs a copyable
  // callable and the handle owners are move-only.
  std::function<std::function<void()>()> make;
  // Expected rise in the GDI and USER counts while the objects exist.
  int gdi;
  int user;
};

HWND PopupWindow() {
  return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST(CountGuiObjects, FollowsEachKindOfObjectUpAndBackDown) {
  // The thread's first window brings the system's own helper window with it,
  // for as long as the thread has a window.
  const HWND keeper = PopupWindow();
  const Case cases[] = {
      {"ten brushes and a bitmap",
       [] {
         auto brushes = std::make_shared<std::vector<UniqueBrush>>();
         // Ten brushes plus the bitmap below make the expected 11 GDI objects.
         for (int i = 0; i < 10; ++i) brushes->emplace_back(::CreateSolidBrush(RGB(i, 2, 3)));
         auto bitmap = std::make_shared<UniqueBitmap>(::CreateBitmap(4, 4, 1, 32, nullptr));
         return std::function<void()>([brushes, bitmap] { brushes->clear(); bitmap->reset(); });
       },
       11, 0},
      {"a memory DC",
       [] {
         auto dc = std::make_shared<UniqueDC>(::CreateCompatibleDC(nullptr));
         return std::function<void()>([dc] { dc->reset(); });
       },
       1, 0},
      {"two windows",
       [] {
         HWND a = PopupWindow();
         HWND b = PopupWindow();
         return std::function<void()>([a, b] { ::DestroyWindow(a); ::DestroyWindow(b); });
       },
       0, 2},
      {"a menu",
       [] {
         auto menu = std::make_shared<UniqueMenu>(::CreatePopupMenu());
         return std::function<void()>([menu] { menu->reset(); });
       },
       0, 1},
  };
  for (const Case& c : cases) {
    const GuiObjectCounts before = CountGuiObjects();
    const std::function<void()> free = c.make();
    const GuiObjectCounts made = CountGuiObjects();
    free();
    const GuiObjectCounts after = CountGuiObjects();
    // The unsigned difference is cast to int so a count that fell shows as negative.
    EXPECT_EQ(static_cast<int>(made.gdi - before.gdi), c.gdi) << c.what;
    EXPECT_EQ(static_cast<int>(made.user - before.user), c.user) << c.what;
    EXPECT_EQ(after.gdi, before.gdi) << c.what;
    EXPECT_EQ(after.user, before.user) << c.what;
  }
  ::DestroyWindow(keeper);
}

TEST(CountGuiObjects, CountsAnIconAsAUserObject) {
  // A 32 by 32 monochrome mask has 32 rows of 4 bytes, hence 128 bytes each for the AND and XOR
  // masks.
  const BYTE and_[32 * 4] = {}, xor_[32 * 4] = {};
  const GuiObjectCounts before = CountGuiObjects();
  {
    UniqueIcon icon(::CreateIcon(nullptr, 32, 32, 1, 1, and_, xor_));
    ASSERT_TRUE(icon);
    EXPECT_EQ(CountGuiObjects().user, before.user + 1);
  }
  EXPECT_EQ(CountGuiObjects().user, before.user);
}

}  // namespace
}  // namespace verev::fw
