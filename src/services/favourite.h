// The favourite shortcut of a game page: the Internet shortcut file's bytes, the
// rules for the favourite's name and the path of the file in the Favorites folder.
//
// The file text is ASCII apart from the page address, and every ANSI code page
// keeps ASCII bytes as they are, so the ANSI form of the whole text is the ASCII
// frame with the address's ANSI form put in. The caller supplies that conversion
// (the system ANSI code page is a Windows matter); it must refuse, not replace, a
// character the code page cannot hold, since a '?' in its place would save a
// different address.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "base/text.h"

namespace verev::services {

// Both %s are the page address.
inline constexpr char kFavouriteShortcutFormat[] =
    "[DEFAULT]\r\nBASEURL=%s\r\n[{000214A0-0000-0000-C000-000000000046}]\r\n=19,2\r\n"
    "[InternetShortcut]\r\nURL=%s\r\nIDList=\r\n";

// Buffer sizes, terminator included: the formatted text in UTF-16 units and in ANSI
// bytes, the name as read from the dialog, the file's path.
inline constexpr size_t kShortcutTextUnits = 512;
inline constexpr size_t kShortcutAnsiBytes = 512;
inline constexpr size_t kFavouriteNameUnits = 128;
inline constexpr size_t kFavouritePathUnits = 260;

inline constexpr char16_t kFavouriteExtension[] = u".url";

enum class FavouriteRefusal {
  kNone,
  kNoName,                     // empty, or only dots and blanks
  kNameTooLong,                // more than kFavouriteNameUnits - 1 units
  kNameForbiddenCharacter,     // \ / : * ? " < > | or a control character
  kNameReservedDevice,         // CON, PRN, AUX, NUL, COM0-9, LPT0-9, with any extension
  kNoFolder,                   // the Favorites folder is not known
  kPathTooLong,                // folder + name + ".url" does not fit kFavouritePathUnits - 1
  kNoAddress,                  // no page has finished loading
  kAddressControlCharacter,    // a line break would add lines to the file
  kAddressNotInCodePage,       // the converter could not represent it exactly
  kAddressTooLong,             // the text does not fit its UTF-16 or ANSI buffer
};

// What the dialog tells the player for a refusal, and whether the dialog stays
// open for another name (a refusal of the name) or ends (nothing the player types
// can change it).
const char16_t* FavouriteRefusalMessage(FavouriteRefusal refusal);
bool RefusalLetsThePlayerRetry(FavouriteRefusal refusal);
inline constexpr char16_t kFavouriteWriteFailedMessage[] = u"无法保存收藏文件，请检查收藏夹是否可以写入。";

// The address's exact form in the system ANSI code page, or nothing.
using AnsiConverter = std::function<std::optional<std::string>(u16view address)>;

struct ShortcutBytes {
  FavouriteRefusal refusal = FavouriteRefusal::kNone;
  std::string bytes;  // no byte-order mark, no terminator
};
ShortcutBytes FavouriteShortcutBytes(u16view address, const AnsiConverter& toAnsi);

// Checks the name as the player left it. Blanks and dots at its end are kept: ".url"
// follows them, so the system does not strip them, and the favourite shows the name
// as typed. A name cannot leave the Favorites folder, since separators are refused.
FavouriteRefusal CheckFavouriteName(u16view name);

// The page title made into a name the check accepts where it can: characters a file
// name cannot hold become blanks, runs of blanks one, the ends are trimmed and the
// result fits the name buffer (never cutting a surrogate pair).
u16 ProposedFavouriteName(u16view pageTitle);

struct FavouriteFile {
  FavouriteRefusal refusal = FavouriteRefusal::kNone;
  u16 path;
  std::string bytes;
};

// folder + '\' + name + ".url" and the file's bytes; checks the name first, then the
// path, then the address. Nothing is ever cut: what does not fit is refused.
FavouriteFile PlanFavouriteFile(u16view favoritesFolder, u16view name, u16view address, const AnsiConverter& toAnsi);

}  // namespace verev::services
