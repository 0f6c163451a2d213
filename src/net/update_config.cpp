/*
 * Reads single values out of INI-style text held in memory. FindValue scans the text line by line
 * for the section header and the key, comparing names without regard to ASCII letter case.
 * ReadIniValue then cuts the raw value at a NUL, strips a matching pair of quotes, decodes it and
 * truncates it in UTF-16 units. ParseUpdateConfig applies this to two keys of one section, and
 * BoundedBody refuses any append that would pass its limit.
 */
#include "net/update_config.h"

#include <optional>

#include "net/update.h"

namespace verev::net {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only A to Z are folded; every other byte is returned unchanged.
char AsciiLowerByte(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLowerByte(a[i]) != AsciiLowerByte(b[i])) return false;
  }
  return true;
}

std::string_view WithoutQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The next line without its line end; `text` moves past it.
std::string_view NextLine(std::string_view& text) {
  // A "\r\n" pair stops at the '\r' and leaves the '\n' to give an empty next line, which matches
  // no key: "a\r\nb" yields "a", "", "b".
  const size_t end = text.find_first_of("\r\n");
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

// The raw value bytes of the key, or nothing when it is not there.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view section, std::string_view key) {
  static constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  if (text.starts_with(kUtf8Mark)) text.remove_prefix(kUtf8Mark.size());
  bool inSection = false;
  while (!text.empty()) {
    const std::string_view line = Trim(NextLine(text));
    if (line.starts_with('[')) {
      const size_t close = line.rfind(']');
      // A '[' line without ']' is neither a header nor a key line, and it leaves the current
      // section as it was.
      if (close == std::string_view::npos) continue;
      if (inSection) return std::nullopt;  // a later section of the same name is never read
      inSection = NamesEqual(line.substr(1, close - 1), section);
      continue;
    }
    if (!inSection) continue;
    const size_t equals = line.find('=');
    if (!NamesEqual(Trim(line.substr(0, equals)), key)) continue;
    // A key line without '=' reads as an empty value, which ReadIniValue turns into an empty
    // result.
    if (equals == std::string_view::npos) return std::string_view();
    return Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

}  // namespace

u16 ReadIniValue(std::string_view text, std::string_view section, std::string_view key, size_t limit,
                 const AnsiDecoder& decode) {
  const std::optional<std::string_view> found = FindValue(text, section, key);
  if (!found) return {};
  // The NUL cut comes before the quote check, so a quoted "\"ab\0cd\"" becomes "\"ab" and keeps
  // its opening quote.
  const std::string_view value = WithoutQuotes(found->substr(0, found->find('\0')));
  if (value.empty()) return {};
  u16 decoded = decode(value);
  if (decoded.size() > limit) decoded.resize(limit);
  return decoded;
}

UpdateConfigValues ParseUpdateConfig(std::string_view text, const AnsiDecoder& decode) {
  const std::string section = ToUtf8(kVersionKeySection);
  return UpdateConfigValues{
      ReadIniValue(text, section, ToUtf8(kVersionKeyName), kVersionKeyLimit, decode),
      ReadIniValue(text, section, ToUtf8(kUpdateAddressName), kUpdateAddressLimit, decode)};
}

bool BoundedBody::Append(std::span<const uint8_t> bytes) {
  // Comparing with the room left cannot overflow, and the size never exceeds limit_, so the
  // subtraction cannot wrap: with limit 10 and 8 bytes held, 4 more are refused and 2 fit.
  if (bytes.size() > limit_ - bytes_.size()) return false;
  bytes_.append(bytes.begin(), bytes.end());
  return true;
}

}  // namespace verev::net
