// The private window messages between the hall and its game processes, and the
// marker that tells a synthetic message from one the player caused. Plain
// numbers so that portable code and every process use the same values.
#pragma once

#include <cstdint>

#include "base/win32_numbers.h"

namespace verev::protocol {

inline constexpr unsigned WM_HALL_TRAYNOTIFY = win32::kWmUser + 1;  // shell -> hall
inline constexpr unsigned WM_HALL_FRAMEREADY = win32::kWmUser + 2;  // frame -> hall: wParam frame, lParam 1 hall page
inline constexpr unsigned WM_HALL_TRAYMENU = win32::kWmUser + 3;    // hall -> itself
inline constexpr unsigned WM_HALL_RELOADKEYS = win32::kWmUser + 4;  // settings -> hall
inline constexpr unsigned WM_GAME_MUTE = win32::kWmUser + 5;        // hall -> frames: wParam 1 sound off
inline constexpr unsigned WM_HALL_NEWLOGIN = win32::kWmUser + 6;    // add-account -> hall: wParam 1 new tab, 0 new hall
inline constexpr unsigned WM_GAME_RELOADKEYS = win32::kWmUser + 7;  // hall -> frames and hall page

// lParam of a message that the system made rather than the player: SC_CLOSE
// posted to the hall by an abandoned login, F5 posted by the menu's refresh.
inline constexpr std::intptr_t kSyntheticMarker = 6173;

inline constexpr int kMaxTabs = 3;

// The hall's window text: other processes find every hall by it.
inline constexpr char16_t kHallCaption[] = u"Vintro - Caldrevan";

}  // namespace verev::protocol
