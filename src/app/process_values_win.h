// Values every process of verev holds for its whole life. They matter in the
// game roles: the hall window and tab index come from the "/newgm" command
// line; the game page address starts as the web-game page and is replaced by
// an accepted login.
#pragma once

#include <windows.h>

#include <string>

namespace verev {

extern HWND g_hHallWnd;
extern int g_nTabIndex;
extern std::wstring g_strGamePageUrl;

}  // namespace verev
