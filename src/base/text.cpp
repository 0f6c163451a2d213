/*
 * ASCII-only case folding, a saturating leading-integer parser and UTF-8/UTF-16 conversion on u16
 * strings. Every case-insensitive comparison goes through AsciiLower one unit at a time, so units
 * outside A to Z, non-ASCII letters included, must match exactly. The conversions work unit by
 * unit with no locale or library codec.
 */
#include "base/text.h"

#include <limits>

namespace verev {

// 32 is the distance from 'a' to 'A' in ASCII.
char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

u16 AsciiUpper(u16view s) {
  u16 out(s);
  for (auto& c : out) c = AsciiUpper(c);
  return out;
}

u16 AsciiLower(u16view s) {
  u16 out(s);
  for (auto& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsNoCase(u16view a, u16view b) {
  // Folding never changes a length, so different sizes can never match.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

bool StartsWithNoCase(u16view s, u16view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool IsWebAddress(u16view url) {
  return StartsWithNoCase(url, u"http://") || StartsWithNoCase(url, u"https://");
}

bool ContainsNoCase(u16view haystack, u16view needle) {
  // An empty needle matches at position 0, so it is found in any haystack, even an empty one.
  if (needle.size() > haystack.size()) return false;
  for (size_t i = 0; i + needle.size() <= haystack.size(); ++i)
    if (EqualsNoCase(haystack.substr(i, needle.size()), needle)) return true;
  return false;
}

int32_t ParseLeadingInt(u16view s) {
  size_t i = 0;
  // The same six blanks that the C library skips in its default locale.
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r' ||
                          s[i] == u'\v' || s[i] == u'\f'))
    ++i;
  bool negative = false;
  // At most one sign is taken.
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) negative = s[i++] == u'-';
  int64_t value = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    value = value * 10 + (s[i] - u'0');
    // Stops once the magnitude passes 2147483648, so the 64-bit value cannot overflow; keeping
    // 2147483648 itself lets "-2147483648" give INT32_MIN exactly. "99999999999" breaks at
    // 9999999999 and is clamped to 2147483647.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) break;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

std::string ToUtf8(u16view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    // Only a high surrogate followed by a low one is combined, e.g. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600; a lone surrogate falls through and is written as three bytes
    // as is.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    // The code point's range picks 1, 2, 3 or 4 bytes.
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6));
      out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18));
      out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F));
      out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool FromUtf8(std::string_view s, u16& out) {
  // Built in a local string, so `out` is only assigned when all input was valid.
  u16 result;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    uint32_t cp = 0;
    size_t len = 0;
    // The lead byte fixes the length; a continuation byte or 0xF8 and above as a lead is rejected.
    if (b < 0x80) { cp = b; len = 1; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; len = 2; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; len = 3; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; len = 4; }
    else return false;
    // A sequence cut off by the end of input is rejected.
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    // C0 AF decodes to 0x2F in two bytes, below 0x80, so it is overlong; ED A0 80 decodes to
    // 0xD800, a surrogate, and is rejected too.
    const bool overlong = (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    // Code points above 0xFFFF become a surrogate pair, high half first.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      result += char16_t(0xD800 + (cp >> 10));
      result += char16_t(0xDC00 + (cp & 0x3FF));
    } else {
      result += char16_t(cp);
    }
    i += len;
  }
  out = std::move(result);
  return true;
}

// Each byte becomes one unit with no decoding.
u16 FromAscii(std::string_view s) { return u16(s.begin(), s.end()); }

}  // namespace verev
