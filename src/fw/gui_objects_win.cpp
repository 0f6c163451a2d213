#include "fw/gui_objects_win.h"

#include <windows.h>

namespace verev::fw {
namespace {

// Wine's handle tables: GDI handles index 16-bit slots; USER handles are even
// values from 0x20 on, up to 0xFFEF.
constexpr unsigned kGdiSlots = 0x10000;
constexpr unsigned kFirstUserHandle = 0x20;
constexpr unsigned kLastUserHandle = 0xFFEF;

using CursorFrameInfoFn = HCURSOR(WINAPI*)(HCURSOR, DWORD, DWORD, DWORD*, DWORD*);

// Every live GDI object (type 0), or those of one type.
unsigned CountGdiHandles(DWORD type = 0) {
  unsigned n = 0;
  for (unsigned i = 0; i < kGdiSlots; ++i) {
    const DWORD found = ::GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(i)));
    if (found != 0 && (type == 0 || found == type)) ++n;
  }
  return n;
}

bool SystemCountersMissing() {
  ::SetLastError(ERROR_SUCCESS);
  return ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS) == 0 &&
         ::GetLastError() == ERROR_CALL_NOT_IMPLEMENTED;
}

unsigned CountUserHandles() {
  // The one call that tells an icon or cursor handle without making anything
  // (GetIconInfo would copy its bitmaps). An export of user32 without a header.
  const auto frameInfo = reinterpret_cast<CursorFrameInfoFn>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetCursorFrameInfo")));
  const DWORD self = ::GetCurrentProcessId();
  unsigned n = 0;
  for (unsigned i = kFirstUserHandle; i <= kLastUserHandle; i += 2) {
    const auto raw = static_cast<ULONG_PTR>(i);
    const HWND window = reinterpret_cast<HWND>(raw);
    if (::IsWindow(window)) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(window, &owner);
      if (owner == self) ++n;
    } else if (::IsMenu(reinterpret_cast<HMENU>(raw))) {
      ++n;
    } else if (frameInfo) {
      DWORD rate = 0, steps = 0;
      if (frameInfo(reinterpret_cast<HCURSOR>(raw), 0, 0, &rate, &steps)) ++n;
    }
  }
  return n;
}

}  // namespace

GuiObjectCounts CountGuiObjects() {
  if (SystemCountersMissing()) return {CountGdiHandles(), CountUserHandles(), false};
  const HANDLE self = ::GetCurrentProcess();
  return {::GetGuiResources(self, GR_GDIOBJECTS), ::GetGuiResources(self, GR_USEROBJECTS), true};
}

unsigned CountGdiObjectsOfType(unsigned long objectType) {
  return objectType != 0 && SystemCountersMissing() ? CountGdiHandles(objectType) : 0;
}

}  // namespace verev::fw
