#include "fw/handles_win.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "fw/com_win.h"
#include "fw/gui_objects_win.h"

namespace verev::fw {
namespace {

bool HandleIsOpen(HANDLE h) {
  DWORD flags = 0;
  return ::GetHandleInformation(h, &flags) != FALSE;
}

static_assert(!std::is_copy_constructible_v<UniqueHandle>);
static_assert(!std::is_copy_assignable_v<UniqueBitmap>);
static_assert(std::is_nothrow_move_constructible_v<UniqueBitmap>);
static_assert(!std::is_copy_constructible_v<WindowDC>);
static_assert(!std::is_copy_constructible_v<PaintDC>);
static_assert(!std::is_copy_constructible_v<SelectScope>);

TEST(UniqueHandle, ClosesExactlyOnceAcrossMoves) {
  HANDLE raw = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(HandleIsOpen(raw));
  {
    UniqueHandle a(raw);
    UniqueHandle b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(raw, b.get());
    UniqueHandle c;
    c = std::move(b);
    EXPECT_TRUE(HandleIsOpen(raw));  // moving never closes
    EXPECT_EQ(raw, c.get());
  }
  EXPECT_FALSE(HandleIsOpen(raw));
}

TEST(UniqueHandle, InvalidHandleValueCountsAsEmpty) {
  UniqueHandle h(INVALID_HANDLE_VALUE);
  EXPECT_FALSE(h);
  h.reset();  // must not call CloseHandle on the pseudo value
  EXPECT_EQ(nullptr, h.get());
}

TEST(UniqueHandle, ResetClosesTheOldAndReleaseKeepsItOpen) {
  HANDLE first = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  UniqueHandle h(first);
  h.reset(second);
  EXPECT_FALSE(HandleIsOpen(first));
  EXPECT_TRUE(HandleIsOpen(second));
  HANDLE released = h.release();
  EXPECT_FALSE(h);
  EXPECT_TRUE(HandleIsOpen(released));
  ::CloseHandle(released);
}

// Wine answers GetGuiResources with 0, so the tests ask each object whether it
// still exists; nothing is created between a deletion and its check, so a
// handle cannot have been reused meanwhile.
bool GdiAlive(HGDIOBJ h) { return ::GetObjectType(h) != 0; }

TEST(GdiObject, DeletesEachObjectOnceAndMoveAssignmentFreesTheTarget) {
  HBITMAP first = ::CreateBitmap(4, 4, 1, 32, nullptr);
  HBITMAP second = ::CreateBitmap(2, 2, 1, 32, nullptr);
  HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
  {
    UniqueBrush ownsBrush(brush);
    UniqueBitmap c;
    {
      UniqueBitmap a(first);
      UniqueBitmap b(second);
      b = std::move(a);  // b's own bitmap goes now
      EXPECT_FALSE(GdiAlive(second));
      EXPECT_TRUE(GdiAlive(first));
      c = std::move(b);
    }  // a and b are empty: leaving their scope deletes nothing
    EXPECT_TRUE(GdiAlive(first));
    EXPECT_EQ(first, c.get());
    EXPECT_TRUE(GdiAlive(brush));
  }
  EXPECT_FALSE(GdiAlive(first));
  EXPECT_FALSE(GdiAlive(brush));
}

TEST(GdiObject, RegionFontAndPenAreDeleted) {
  HRGN rgn = ::CreateRectRgn(0, 0, 5, 5);
  HPEN pen = ::CreatePen(PS_SOLID, 1, 0);
  HFONT font = ::CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
  ASSERT_TRUE(GdiAlive(rgn) && GdiAlive(pen) && GdiAlive(font));
  {
    UniqueRgn r(rgn);
    UniquePen p(pen);
    UniqueFont f(font);
  }
  EXPECT_FALSE(GdiAlive(rgn));
  EXPECT_FALSE(GdiAlive(pen));
  EXPECT_FALSE(GdiAlive(font));
}

TEST(UniqueDC, DeletesTheMemoryDC) {
  HDC raw = ::CreateCompatibleDC(nullptr);
  ASSERT_TRUE(GdiAlive(raw));
  { UniqueDC dc(raw); }
  EXPECT_FALSE(GdiAlive(raw));
}

// A window that paints through PaintDC and notes what the scope held.
struct PaintProbe {
  HDC dc = nullptr;
  HDC endsWith = nullptr;  // the DC the PAINTSTRUCT hands to EndPaint
  int paints = 0;
};

LRESULT CALLBACK PaintProbeProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != WM_PAINT) return ::DefWindowProcW(h, msg, wp, lp);
  auto* probe = reinterpret_cast<PaintProbe*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
  PaintDC dc(h);
  probe->dc = dc.get();
  probe->endsWith = dc.paint().hdc;
  ++probe->paints;
  return 0;
}

TEST(PaintDC, EndsThePaintItBeganSoNoPaintKeepsADC) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = PaintProbeProc;
  wc.hInstance = ::GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VerevPaintProbe";
  ::RegisterClassW(&wc);
  PaintProbe probe;
  HWND h = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                             wc.hInstance, nullptr);
  ASSERT_TRUE(h);
  ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
  const auto repaint = [h] {
    ::InvalidateRect(h, nullptr, TRUE);
    ::UpdateWindow(h);
  };
  repaint();
  ASSERT_NE(probe.dc, nullptr);
  EXPECT_EQ(probe.endsWith, probe.dc);
  // A paint DC that is never given back stays taken: every later paint takes
  // another one (under Wine a cache entry with its DC and two regions, for good).
  const GuiObjectCounts before = CountGuiObjects();
  for (int i = 0; i < 20; ++i) repaint();
  EXPECT_EQ(probe.paints, 21);
  EXPECT_EQ(CountGuiObjects().gdi, before.gdi);
  ::DestroyWindow(h);
}

TEST(SelectScope, PutsTheOriginalObjectBack) {
  UniqueDC dc(::CreateCompatibleDC(nullptr));
  UniqueBitmap bmp(::CreateBitmap(8, 8, 1, 32, nullptr));
  HGDIOBJ original = ::GetCurrentObject(dc.get(), OBJ_BITMAP);
  {
    SelectScope scope(dc.get(), bmp.get());
    EXPECT_EQ(original, scope.previous());
    EXPECT_EQ(bmp.get(), ::GetCurrentObject(dc.get(), OBJ_BITMAP));
    SelectScope moved(std::move(scope));  // only the moved-to scope restores
  }
  EXPECT_EQ(original, ::GetCurrentObject(dc.get(), OBJ_BITMAP));
  // Deselected, the bitmap can be deleted for real.
  HBITMAP raw = bmp.get();
  bmp.reset();
  EXPECT_FALSE(GdiAlive(raw));
}

TEST(WindowDC, ReleasesTheScreenDC) {
  WindowDC dc(nullptr);
  ASSERT_TRUE(dc);
  EXPECT_GT(::GetDeviceCaps(dc.get(), HORZRES), 0);
  WindowDC other(std::move(dc));
  EXPECT_FALSE(dc);
  EXPECT_TRUE(other);
  other.reset();
  EXPECT_FALSE(other);
}

TEST(UniqueModule, FreesTheLibrary) {
  // A DLL the test does not otherwise load, so the count drops to zero.
  ASSERT_EQ(nullptr, ::GetModuleHandleW(L"cabinet.dll"));
  {
    UniqueModule m(::LoadLibraryW(L"cabinet.dll"));
    ASSERT_TRUE(m);
    EXPECT_NE(nullptr, ::GetModuleHandleW(L"cabinet.dll"));
  }
  EXPECT_EQ(nullptr, ::GetModuleHandleW(L"cabinet.dll"));
}

TEST(UniqueMenu, DestroysTheMenu) {
  HMENU raw = ::CreatePopupMenu();
  { UniqueMenu m(raw); }
  EXPECT_FALSE(::IsMenu(raw));
}

TEST(ComPtr, ReleasesTheObject) {
  OleScope ole;
  ASSERT_TRUE(ole.ok());
  ComPtr<IStream> stream;
  ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, &stream));
  IStream* raw = stream.Get();
  raw->AddRef();
  ComPtr<IStream> moved = std::move(stream);
  EXPECT_EQ(nullptr, stream.Get());
  moved.Reset();
  EXPECT_EQ(0u, raw->Release());  // only our extra reference was left
}

}  // namespace
}  // namespace verev::fw
