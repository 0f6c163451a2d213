// Conversions between the portable u16 strings and the Win32 wide strings.
// wchar_t is a 16-bit UTF-16 unit on Windows, so these are copies of the same units.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 builds only");

namespace verev {

inline std::wstring AsWide(u16view s) { return std::wstring(s.begin(), s.end()); }
inline u16 AsU16(std::wstring_view s) { return u16(s.begin(), s.end()); }
inline const wchar_t* WidePtr(const u16& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }

}  // namespace verev
