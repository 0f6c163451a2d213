// Move-only owners of Win32 handles, GDI objects and device-context selections.
// Each owner releases its handle exactly once; copying is deleted so that two owners
// can never release the same handle.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace verev::fw {

// Generic owner: Traits supplies the handle type, its empty value and the release call.
template <typename Traits>
class UniqueResource {
 public:
  using Handle = typename Traits::Handle;

  UniqueResource() noexcept = default;
  explicit UniqueResource(Handle h) noexcept : h_(h) {}
  ~UniqueResource() { reset(); }

  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  UniqueResource(UniqueResource&& other) noexcept : h_(other.release()) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Handle get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return Traits::IsValid(h_); }

  // Gives up ownership without releasing.
  Handle release() noexcept { return std::exchange(h_, Traits::Empty()); }

  void reset(Handle h = Traits::Empty()) noexcept {
    Handle old = std::exchange(h_, h);
    if (Traits::IsValid(old) && old != h) Traits::Close(old);
  }

 private:
  Handle h_ = Traits::Empty();
};

namespace handle_traits {

// Kernel handles: both NULL and INVALID_HANDLE_VALUE mean "none", since the API
// family answers with either depending on the call.
struct Kernel {
  using Handle = HANDLE;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
  static void Close(Handle h) noexcept { ::CloseHandle(h); }
};

template <typename T>
struct Gdi {
  using Handle = T;
  static Handle Empty() noexcept { return nullptr; }
  static bool IsValid(Handle h) noexcept { return h != nullptr; }
  static void Close(Handle h) noexcept { ::DeleteObject(h); }
};

// Declares a traits struct for a pointer-like handle with a one-argument release call.
#define VEREV_FW_SIMPLE_TRAITS(Name, Type, CloseCall)                     \
  struct Name {                                                           \
    using Handle = Type;                                                  \
    static Handle Empty() noexcept { return nullptr; }                    \
    static bool IsValid(Handle h) noexcept { return h != nullptr; }       \
    static void Close(Handle h) noexcept { CloseCall(h); }                \
  };

VEREV_FW_SIMPLE_TRAITS(MemoryDC, HDC, ::DeleteDC)
VEREV_FW_SIMPLE_TRAITS(Icon, HICON, ::DestroyIcon)
VEREV_FW_SIMPLE_TRAITS(Menu, HMENU, ::DestroyMenu)
VEREV_FW_SIMPLE_TRAITS(Module, HMODULE, ::FreeLibrary)
VEREV_FW_SIMPLE_TRAITS(Hook, HHOOK, ::UnhookWindowsHookEx)
VEREV_FW_SIMPLE_TRAITS(ImageList, HIMAGELIST, ::ImageList_Destroy)
VEREV_FW_SIMPLE_TRAITS(RegKey, HKEY, ::RegCloseKey)
VEREV_FW_SIMPLE_TRAITS(Global, HGLOBAL, ::GlobalFree)

#undef VEREV_FW_SIMPLE_TRAITS

}  // namespace handle_traits

using UniqueHandle = UniqueResource<handle_traits::Kernel>;
template <typename T>
using GdiObject = UniqueResource<handle_traits::Gdi<T>>;
using UniqueBitmap = GdiObject<HBITMAP>;
using UniqueBrush = GdiObject<HBRUSH>;
using UniqueFont = GdiObject<HFONT>;
using UniquePen = GdiObject<HPEN>;
using UniqueRgn = GdiObject<HRGN>;
using UniqueDC = UniqueResource<handle_traits::MemoryDC>;  // CreateCompatibleDC / CreateDC
using UniqueIcon = UniqueResource<handle_traits::Icon>;    // CreateIcon*, not LoadIcon of shared icons
using UniqueMenu = UniqueResource<handle_traits::Menu>;
using UniqueModule = UniqueResource<handle_traits::Module>;
using UniqueHookHandle = UniqueResource<handle_traits::Hook>;
using UniqueImageList = UniqueResource<handle_traits::ImageList>;
using UniqueRegKey = UniqueResource<handle_traits::RegKey>;
using UniqueHGlobal = UniqueResource<handle_traits::Global>;

// A window's DC from GetDC (or GetWindowDC), released with ReleaseDC.
class WindowDC {
 public:
  WindowDC() noexcept = default;
  // Takes the DC of `hwnd` (nullptr: the screen).
  explicit WindowDC(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
  ~WindowDC() { reset(); }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  WindowDC(WindowDC&& o) noexcept
      : hwnd_(std::exchange(o.hwnd_, nullptr)), dc_(std::exchange(o.dc_, nullptr)) {}
  WindowDC& operator=(WindowDC&& o) noexcept {
    if (this != &o) {
      reset();
      hwnd_ = std::exchange(o.hwnd_, nullptr);
      dc_ = std::exchange(o.dc_, nullptr);
    }
    return *this;
  }
  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }
  void reset() noexcept {
    if (dc_) ::ReleaseDC(hwnd_, dc_);
    dc_ = nullptr;
    hwnd_ = nullptr;
  }

 private:
  HWND hwnd_ = nullptr;
  HDC dc_ = nullptr;
};

// BeginPaint / EndPaint for one WM_PAINT.
class PaintDC {
 public:
  explicit PaintDC(HWND hwnd) noexcept : hwnd_(hwnd), dc_(::BeginPaint(hwnd, &ps_)) {}
  ~PaintDC() {
    if (hwnd_) ::EndPaint(hwnd_, &ps_);
  }
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  PaintDC(PaintDC&& o) noexcept
      : hwnd_(std::exchange(o.hwnd_, nullptr)), ps_(o.ps_), dc_(std::exchange(o.dc_, nullptr)) {}
  PaintDC& operator=(PaintDC&&) = delete;  // a paint scope is never re-targeted
  HDC get() const noexcept { return dc_; }
  const PAINTSTRUCT& paint() const noexcept { return ps_; }

 private:
  HWND hwnd_ = nullptr;
  // Before dc_: BeginPaint fills it while dc_ is initialised, and a member
  // initialised later would be cleared again, leaving EndPaint without the DC
  // to give back (under Wine every paint then keeps a DC and two regions).
  PAINTSTRUCT ps_{};
  HDC dc_ = nullptr;
};

// Selects an object into a DC and puts the previous one back when the scope ends,
// so the selected object can be deleted safely afterwards.
class SelectScope {
 public:
  SelectScope(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(::SelectObject(dc, obj)) {}
  ~SelectScope() {
    if (dc_ && old_ && old_ != HGDI_ERROR) ::SelectObject(dc_, old_);
  }
  SelectScope(const SelectScope&) = delete;
  SelectScope& operator=(const SelectScope&) = delete;
  SelectScope(SelectScope&& o) noexcept
      : dc_(std::exchange(o.dc_, nullptr)), old_(std::exchange(o.old_, nullptr)) {}
  SelectScope& operator=(SelectScope&&) = delete;
  // The object that was selected before; nullptr when the selection failed.
  HGDIOBJ previous() const noexcept { return old_ == HGDI_ERROR ? nullptr : old_; }

 private:
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace verev::fw
