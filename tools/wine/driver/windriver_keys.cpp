// Key chords as text ("Ctrl+Shift+F5"), for vdrive's command line and test tables.
#include <cwchar>
#include <cwctype>

#include "windriver.h"

namespace verev::driver {

namespace {

// Maps a key name to its virtual-key code. Several names may share one code.
struct NamedKey {
  const wchar_t* name;
  WORD vk;
};

// The first name of a key is the one FormatKeyChord writes.
constexpr NamedKey kNamedKeys[] = {
    {L"Space", VK_SPACE},     {L"Enter", VK_RETURN},   {L"Return", VK_RETURN},
    {L"Esc", VK_ESCAPE},      {L"Escape", VK_ESCAPE},  {L"Tab", VK_TAB},
    {L"Backspace", VK_BACK},  {L"Delete", VK_DELETE},  {L"Del", VK_DELETE},
    {L"Insert", VK_INSERT},   {L"Ins", VK_INSERT},     {L"Home", VK_HOME},
    {L"End", VK_END},         {L"PageUp", VK_PRIOR},   {L"PgUp", VK_PRIOR},
    {L"PageDown", VK_NEXT},   {L"PgDn", VK_NEXT},      {L"Left", VK_LEFT},
    {L"Right", VK_RIGHT},     {L"Up", VK_UP},          {L"Down", VK_DOWN},
    {L"Pause", VK_PAUSE},     {L"Apps", VK_APPS},      {L"LWin", VK_LWIN},
};

// Maps modifier words to their chord bits; "Ctrl" and "Control" set the same bit.
constexpr struct {
  const wchar_t* name;
  int bit;
} kModifierNames[] = {{L"Ctrl", kCtrl}, {L"Control", kCtrl}, {L"Shift", kShift}, {L"Alt", kAlt}};

// Compares lengths first, then each character after towlower, so "ENTER" matches "Enter".
bool SameNoCase(std::wstring_view a, const wchar_t* b) {
  const size_t n = wcslen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (towlower(a[i]) != towlower(b[i])) return false;
  }
  return true;
}

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && iswspace(s.front())) s.remove_prefix(1);
  while (!s.empty() && iswspace(s.back())) s.remove_suffix(1);
  return s;
}

// Requires a leading digit, so signs and spaces that wcstoul would accept are refused. Base 0 also
// allows "0x70" (112) and treats a leading 0 as octal. The whole string must be consumed, so "12a"
// fails.
std::optional<unsigned long> ParseNumber(std::wstring_view s) {
  const std::wstring text(s);
  if (text.empty() || !iswdigit(text[0])) return std::nullopt;
  wchar_t* end = nullptr;
  const unsigned long value = wcstoul(text.c_str(), &end, 0);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

std::optional<WORD> ParseKey(std::wstring_view s) {
  // A single ASCII letter or digit is used as its own uppercase code. So "a" gives 'A', and "5"
  // gives '5' (0x35), not the number 5.
  if (s.size() == 1 && iswalnum(s[0]) && s[0] < 0x80) return static_cast<WORD>(towupper(s[0]));
  for (const NamedKey& k : kNamedKeys) {
    if (SameNoCase(s, k.name)) return k.vk;
  }
  // A name like F<digits> is only ever tried as a function key. "F5" gives VK_F1+4, while "F0" and
  // "F25" fail instead of being read as a number.
  if (s.size() >= 2 && (s[0] == L'F' || s[0] == L'f') && iswdigit(s[1])) {
    const auto n = ParseNumber(s.substr(1));
    if (n && *n >= 1 && *n <= 24) return static_cast<WORD>(VK_F1 + *n - 1);
    return std::nullopt;
  }
  const auto n = ParseNumber(s);
  // Any other number from 1 to 0xFE is taken as a raw virtual-key code.
  if (n && *n >= 1 && *n <= 0xFE) return static_cast<WORD>(*n);
  return std::nullopt;
}

}  // namespace

// Every '+'-separated part before the last must be a modifier name, and the last part is the key.
// For example, "ctrl + Shift+F5" gives Ctrl|Shift with VK_F5. Repeated modifiers are simply ORed
// together, and "Ctrl+" or "Foo+A" give nullopt.
std::optional<KeyChord> ParseKeyChord(std::wstring_view text) {
  KeyChord chord;
  std::wstring_view rest = text;
  for (;;) {
    const size_t plus = rest.find(L'+');
    // A lone trailing '+' would leave an empty key: refuse it rather than guess.
    const std::wstring_view part = Trim(rest.substr(0, plus));
    if (part.empty()) return std::nullopt;
    if (plus == std::wstring_view::npos) {
      const auto vk = ParseKey(part);
      if (!vk) return std::nullopt;
      chord.vk = *vk;
      return chord;
    }
    bool known = false;
    for (const auto& m : kModifierNames) {
      if (SameNoCase(part, m.name)) {
        chord.modifiers |= m.bit;
        known = true;
      }
    }
    if (!known) return std::nullopt;
    rest = rest.substr(plus + 1);
  }
}

// Writes the modifiers in a fixed order, Ctrl, Shift, Alt, whatever the order they were parsed in.
// Letters, digits and F-keys are written as themselves, and table keys by their first name. Any
// other code is written as hex, such as "0xBA", which ParseNumber reads back.
std::wstring FormatKeyChord(const KeyChord& chord) {
  std::wstring out;
  if (chord.modifiers & kCtrl) out += L"Ctrl+";
  if (chord.modifiers & kShift) out += L"Shift+";
  if (chord.modifiers & kAlt) out += L"Alt+";
  if ((chord.vk >= L'A' && chord.vk <= L'Z') || (chord.vk >= L'0' && chord.vk <= L'9')) {
    return out + static_cast<wchar_t>(chord.vk);
  }
  if (chord.vk >= VK_F1 && chord.vk <= VK_F24) {
    return out + L"F" + std::to_wstring(chord.vk - VK_F1 + 1);
  }
  for (const NamedKey& k : kNamedKeys) {
    if (k.vk == chord.vk) return out + k.name;
  }
  wchar_t hex[8];
  swprintf(hex, 8, L"0x%02X", chord.vk);
  return out + hex;
}

}  // namespace verev::driver
