// Text helpers shared by the portable logic.
//
// Inside verev all text is UTF-16, as on Windows. The portable code uses
// std::u16string so that a "unit" means the same thing natively (where wchar_t
// is 32 bits) and in the cross build; Win32 code converts with AsWide/AsU16,
// which are free because wchar_t is a 16-bit unit there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verev {

using u16 = std::u16string;
using u16view = std::u16string_view;

// ASCII-only case folding: the system compares switches, tags and host names,
// never human text, so locale rules would only add surprises.
char16_t AsciiUpper(char16_t c);
char16_t AsciiLower(char16_t c);
u16 AsciiUpper(u16view s);
u16 AsciiLower(u16view s);
bool EqualsNoCase(u16view a, u16view b);
bool ContainsNoCase(u16view haystack, u16view needle);
bool StartsWithNoCase(u16view s, u16view prefix);

// An address that starts with "http://" or "https://" (scheme in any letter case,
// nothing before it). Only such addresses are handed to the shell: it would run a
// local program, a script address or a network share as readily as it opens a page.
bool IsWebAddress(u16view url);

// Decimal conversion in the manner of the C library's wtoi: optional leading
// blanks and sign, digits up to the first non-digit, 0 when there are none.
// Overflow wraps like the 32-bit arithmetic of the original conversion would
// not be defined; we saturate instead.
int32_t ParseLeadingInt(u16view s);

// UTF-8 <-> UTF-16. FromUtf8 returns false on malformed input and leaves out untouched.
std::string ToUtf8(u16view s);
bool FromUtf8(std::string_view s, u16& out);
u16 FromAscii(std::string_view s);

}  // namespace verev
