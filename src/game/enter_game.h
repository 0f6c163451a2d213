// The game page's command to start a game client:
//   app://entergame|<client key>[|<download address>]
// The client key names "<key>.exe" in the installation folder; the download
// address is opened when the player declines the download offer.
#pragma once

#include "base/text.h"

namespace verev::game {

inline constexpr char16_t kEnterGameMarker[] = u"app://entergame|";

enum class EnterGameAction {
  kNotACommand,  // any other address: the navigation proceeds untouched
  kRefused,      // a command whose key is empty or unsafe: cancel, start nothing
  kStartClient,  // a usable key: start the client or offer its download
};

struct EnterGameCommand {
  EnterGameAction action = EnterGameAction::kNotACommand;
  u16 clientKey;    // slashes removed, first letter in upper case
  u16 downloadUrl;  // where to send a player who declines the download
};

// Cuts a navigated address. `defaultDownload` (the Parvex web site's home page)
// is used when the command names no download address, or one that is not an
// http(s) address: the address is handed to the shell, which would run a local
// program or any other scheme as readily as it opens a web page.
EnterGameCommand ParseEnterGame(u16view url, u16view defaultDownload);

// A key is used as a file name: after the slashes are gone only letters, digits,
// '_' and '-' may remain, so it can name nothing outside the installation folder.
bool IsSafeClientKey(u16view key);

// "<installation folder>\<key>.exe", or empty when it would not fit a path
// buffer of 260 units.
u16 ClientExePath(u16view installFolder, u16view clientKey);

}  // namespace verev::game
