// Every number portable code keeps for itself must be the one <windows.h> declares.
#include "base/win32_numbers.h"

#include <windows.h>
#include <wininet.h>

namespace verev::win32 {

// Each assertion stops the build when a constant in win32_numbers.h differs from the <windows.h>
// macro of the same name, so portable code cannot decide with a wrong value.
static_assert(kWmUser == WM_USER);
static_assert(kWmKeyDown == WM_KEYDOWN);
static_assert(kWmKeyUp == WM_KEYUP);
static_assert(kWmChar == WM_CHAR);
static_assert(kWmSysKeyDown == WM_SYSKEYDOWN);
static_assert(kWmSysKeyUp == WM_SYSKEYUP);
static_assert(kWmSysCommand == WM_SYSCOMMAND);
static_assert(kWmLButtonUp == WM_LBUTTONUP);
static_assert(kWmRButtonUp == WM_RBUTTONUP);

static_assert(kScSize == SC_SIZE);
static_assert(kScClose == SC_CLOSE);

// The generic modifier keys and their left and right variants are distinct values, so each is
// checked on its own.
static_assert(kVkTab == VK_TAB);
static_assert(kVkShift == VK_SHIFT);
static_assert(kVkControl == VK_CONTROL);
static_assert(kVkMenu == VK_MENU);
static_assert(kVkEscape == VK_ESCAPE);
static_assert(kVkF5 == VK_F5);
static_assert(kVkF8 == VK_F8);
static_assert(kVkF10 == VK_F10);
static_assert(kVkLShift == VK_LSHIFT);
static_assert(kVkRShift == VK_RSHIFT);
static_assert(kVkLControl == VK_LCONTROL);
static_assert(kVkRControl == VK_RCONTROL);
static_assert(kVkLMenu == VK_LMENU);
static_assert(kVkRMenu == VK_RMENU);

static_assert(kDsSetFont == DS_SETFONT);
static_assert(kWsChild == WS_CHILD);
static_assert(kWsVisible == WS_VISIBLE);

// Attribute values are bit flags, so each constant is checked as the single mask the system
// declares.
static_assert(kFileAttributeReadOnly == FILE_ATTRIBUTE_READONLY);
static_assert(kFileAttributeDirectory == FILE_ATTRIBUTE_DIRECTORY);
static_assert(kFileAttributeReparsePoint == FILE_ATTRIBUTE_REPARSE_POINT);

// The one check that needs <wininet.h>, the reason it is included above.
static_assert(kCookieCacheEntry == COOKIE_CACHE_ENTRY);

}  // namespace verev::win32
