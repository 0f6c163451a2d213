// The login page talks to verev by navigating to "app:" addresses:
//   app://loadgame|<server>服-<middle>-<account>|<game page address>
//   app://exitgame
//   app://minimize
// and opens the QQ login by navigating to the QQ entry page. This file cuts
// those addresses into plain values; the login window acts on them.
#pragma once

#include <cstddef>

#include "base/text.h"

namespace verev {

enum class LoginNavigation {
  kProceed,        // an ordinary address: let it load
  kLoadGame,
  kExitGame,
  kMinimize,
  kIgnoredCommand, // "app:" with an unknown word, or a "loadgame" whose account
                   // field holds a NUL: cancelled, nothing done
  kOpenQqLogin,    // contains the QQ entry address
};

// Positions are UTF-16 units; every comparison is exact and case-sensitive.
LoginNavigation ClassifyLoginNavigation(u16view url, u16view qqEntryUrl);

struct LoadGameCommand {
  u16 server;       // upper-case 'S' already removed
  u16 middle;       // already shortened after '》'
  u16 account;
  u16 gamePageUrl;  // everything after the account field's closing '|'

  // The account record the hall keys its tabs by: server服-middle-account.
  u16 Record() const;
};

LoadGameCommand CutLoadGame(u16view url);

// Decodes %XX escapes of a field as UTF-8 bytes. Characters that are not
// escapes are kept as they are, so escaped and plain text may be mixed. A
// field whose escapes do not form valid UTF-8, or decode to a NUL, is returned
// unchanged.
u16 DecodeAccountField(u16view field);

// "账号 <account> 已在 <server>服 登录，同一账号不能在一服重复登录"
u16 DuplicateLoginMessage(u16view account, u16view server);

enum class MinimizeAction { kGiveUpLogin, kMinimizeLoginWindow, kMinimizeHall };
MinimizeAction MinimizeActionFor(int tabIndex, bool userAccountControlOn);

// The QQ entry address for a login callback site: "<site>/qq.aspx?".
u16 QqEntryUrl(u16view callbackSite);

}  // namespace verev
