// The Win32 numbers that portable code decides with: message, command, key, style and
// attribute values, under the names <windows.h> gives them, in one place. Portable code
// cannot include <windows.h>; win32_numbers_win.cpp checks every value against it.
#pragma once

#include <cstdint>

namespace verev::win32 {

// Window messages.
inline constexpr unsigned kWmUser = 0x0400;
inline constexpr unsigned kWmKeyDown = 0x0100;
inline constexpr unsigned kWmKeyUp = 0x0101;
inline constexpr unsigned kWmChar = 0x0102;
inline constexpr unsigned kWmSysKeyDown = 0x0104;
inline constexpr unsigned kWmSysKeyUp = 0x0105;
inline constexpr unsigned kWmSysCommand = 0x0112;
inline constexpr unsigned kWmLButtonUp = 0x0202;
inline constexpr unsigned kWmRButtonUp = 0x0205;

// System commands.
inline constexpr unsigned kScSize = 0xF000;
inline constexpr unsigned kScClose = 0xF060;

// Virtual keys.
inline constexpr int kVkTab = 0x09;
inline constexpr int kVkShift = 0x10;
inline constexpr int kVkControl = 0x11;
inline constexpr int kVkMenu = 0x12;
inline constexpr int kVkEscape = 0x1B;
inline constexpr int kVkF5 = 0x74;
inline constexpr int kVkF8 = 0x77;
inline constexpr int kVkF10 = 0x79;
inline constexpr int kVkLShift = 0xA0;
inline constexpr int kVkRShift = 0xA1;
inline constexpr int kVkLControl = 0xA2;
inline constexpr int kVkRControl = 0xA3;
inline constexpr int kVkLMenu = 0xA4;
inline constexpr int kVkRMenu = 0xA5;

// Window and dialog styles.
inline constexpr std::uint32_t kDsSetFont = 0x40;
inline constexpr std::uint32_t kWsChild = 0x40000000;
inline constexpr std::uint32_t kWsVisible = 0x10000000;

// File attributes.
inline constexpr std::uint32_t kFileAttributeReadOnly = 0x1;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeReparsePoint = 0x400;

// WinINet's cache entry type of cookies.
inline constexpr std::uint32_t kCookieCacheEntry = 0x00100000;

}  // namespace verev::win32
