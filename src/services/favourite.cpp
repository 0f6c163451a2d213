/*
 * Checks favourite names and builds the text of favourite shortcut files. An address is put into
 * every `%s` slot of kFavouriteShortcutFormat, measured in UTF-16, then converted to ANSI through
 * the caller's converter and measured again in bytes. PlanFavouriteFile checks the name, the
 * folder, the path length and the address in that order, and returns the first refusal or else the
 * path and bytes. Names can also be proposed from a page title. Each refusal maps to a message for
 * the player and to whether trying another name could help.
 */
#include "services/favourite.h"

#include <algorithm>
#include <string_view>

namespace verev::services {
namespace {

constexpr std::string_view kFormat = kFavouriteShortcutFormat;
constexpr std::string_view kSlot = "%s";

// 0x7F is DEL.
bool IsControl(char16_t c) { return c < 0x20 || c == 0x7F; }

bool IsForbiddenInName(char16_t c) {
  // Characters below 0x20 are refused together with the nine listed ones.
  return c < 0x20 || u16view(u"\\/:*?\"<>|").find(c) != u16view::npos;
}

// The format with both slots filled, for a piece of text of any character type.
template <typename Char>
std::basic_string<Char> Fill(std::basic_string_view<Char> address) {
  std::basic_string<Char> out;
  size_t from = 0;
  // Each search starts after the previous slot, so every `%s` gets the address: the format
  // "A%sB%s" with "x" gives "AxBx". The format's chars are widened one by one, which keeps their
  // meaning only for ASCII text.
  for (size_t at = kFormat.find(kSlot); at != std::string_view::npos; at = kFormat.find(kSlot, from)) {
    out.append(kFormat.begin() + from, kFormat.begin() + at);
    out.append(address);
    from = at + kSlot.size();
  }
  out.append(kFormat.begin() + from, kFormat.end());
  return out;
}

bool IsReservedDevice(u16view name) {
  // The system reads the part before the first dot, without trailing blanks.
  u16view base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  static constexpr const char16_t* kPlain[] = {u"CON", u"PRN", u"AUX", u"NUL"};
  for (const char16_t* d : kPlain)
    if (EqualsNoCase(base, d)) return true;
  if (base.size() != 4) return false;
  const bool numbered = u16view(u"0123456789\u00B9\u00B2\u00B3").find(base[3]) != u16view::npos;
  return numbered && (EqualsNoCase(base.substr(0, 3), u"COM") || EqualsNoCase(base.substr(0, 3), u"LPT"));
}

// A high surrogate starts a pair that needs a following low surrogate.
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

ShortcutBytes FavouriteShortcutBytes(u16view address, const AnsiConverter& toAnsi) {
  ShortcutBytes result;
  if (address.empty()) {
    result.refusal = FavouriteRefusal::kNoAddress;
  } else if (std::any_of(address.begin(), address.end(), IsControl)) {
    result.refusal = FavouriteRefusal::kAddressControlCharacter;
  } else if (Fill<char16_t>(address).size() > kShortcutTextUnits - 1) {
    result.refusal = FavouriteRefusal::kAddressTooLong;
  } else if (const std::optional<std::string> ansi = toAnsi(address); !ansi) {
    result.refusal = FavouriteRefusal::kAddressNotInCodePage;
  } else if (std::string bytes = Fill<char>(*ansi); bytes.size() > kShortcutAnsiBytes - 1) {
    result.refusal = FavouriteRefusal::kAddressTooLong;
  } else {
    result.bytes = std::move(bytes);
  }
  return result;
}

const char16_t* FavouriteRefusalMessage(FavouriteRefusal refusal) {
  switch (refusal) {
    // No refusal gives an empty message; values outside the enum fall to the empty string after
    // the switch.
    case FavouriteRefusal::kNone: return u"";
    case FavouriteRefusal::kNoName: return u"请输入收藏名称。";
    case FavouriteRefusal::kNameTooLong:
    case FavouriteRefusal::kPathTooLong: return u"收藏名称太长，请换一个短一些的名称。";
    case FavouriteRefusal::kNameForbiddenCharacter:
      return u"收藏名称不能包含下列字符：\\ / : * ? \" < > |";
    case FavouriteRefusal::kNameReservedDevice: return u"这个名称由系统保留，请换一个收藏名称。";
    case FavouriteRefusal::kNoFolder: return u"找不到本地收藏夹，无法收藏。";
    case FavouriteRefusal::kNoAddress: return u"游戏页面还没有打开，无法收藏。";
    case FavouriteRefusal::kAddressControlCharacter:
    case FavouriteRefusal::kAddressNotInCodePage: return u"游戏页面的地址无法保存到收藏中。";
    case FavouriteRefusal::kAddressTooLong: return u"游戏页面的地址太长，无法保存到收藏中。";
  }
  return u"";
}

// Only name refusals allow a retry; a missing folder or an unusable address cannot be fixed by
// another name.
bool RefusalLetsThePlayerRetry(FavouriteRefusal refusal) {
  switch (refusal) {
    case FavouriteRefusal::kNoName:
    case FavouriteRefusal::kNameTooLong:
    case FavouriteRefusal::kPathTooLong:
    case FavouriteRefusal::kNameForbiddenCharacter:
    case FavouriteRefusal::kNameReservedDevice: return true;
    default: return false;
  }
}

FavouriteRefusal CheckFavouriteName(u16view name) {
  // A name that is empty or made only of dots and spaces, such as "...", counts as no name.
  if (name.find_first_not_of(u". ") == u16view::npos) return FavouriteRefusal::kNoName;
  if (name.size() > kFavouriteNameUnits - 1) return FavouriteRefusal::kNameTooLong;
  if (std::any_of(name.begin(), name.end(), IsForbiddenInName)) return FavouriteRefusal::kNameForbiddenCharacter;
  // Device names are checked last, once the name is known to be otherwise well formed.
  if (IsReservedDevice(name)) return FavouriteRefusal::kNameReservedDevice;
  return FavouriteRefusal::kNone;
}

// Spaces and forbidden characters become single blanks, and leading blanks and runs are dropped:
// "a: b" becomes "a b". The result can still fail CheckFavouriteName, for example "CON".
u16 ProposedFavouriteName(u16view pageTitle) {
  u16 name;
  for (char16_t c : pageTitle) {
    const bool blank = c == u' ' || IsForbiddenInName(c);
    if (blank && (name.empty() || name.back() == u' ')) continue;
    name.push_back(blank ? u' ' : c);
  }
  // After the cut, a high surrogate whose low half was cut off is dropped too.
  if (name.size() > kFavouriteNameUnits - 1) {
    name.resize(kFavouriteNameUnits - 1);
    if (IsHighSurrogate(name.back())) name.pop_back();
  }
  while (!name.empty() && name.back() == u' ') name.pop_back();
  return name;
}

FavouriteFile PlanFavouriteFile(u16view favoritesFolder, u16view name, u16view address, const AnsiConverter& toAnsi) {
  FavouriteFile file;
  file.refusal = CheckFavouriteName(name);
  if (file.refusal != FavouriteRefusal::kNone) return file;
  if (favoritesFolder.empty()) {
    file.refusal = FavouriteRefusal::kNoFolder;
    return file;
  }
  u16 path(favoritesFolder);
  // The folder was checked non-empty above, so back() is valid; a separator is added only when
  // missing.
  if (path.back() != u'\\' && path.back() != u'/') path += u'\\';
  path.append(name).append(kFavouriteExtension);
  // One unit is kept for the terminator.
  if (path.size() > kFavouritePathUnits - 1) {
    file.refusal = FavouriteRefusal::kPathTooLong;
    return file;
  }
  ShortcutBytes text = FavouriteShortcutBytes(address, toAnsi);
  file.refusal = text.refusal;
  if (file.refusal != FavouriteRefusal::kNone) return file;
  // The path and bytes are filled in only when nothing was refused.
  file.path = std::move(path);
  file.bytes = std::move(text.bytes);
  return file;
}

}  // namespace verev::services
