// What the game page's "app://entergame|" command does: start an installed
// game client, or offer to download it.
#pragma once

#include <windows.h>

#include "game/enter_game.h"

namespace verev::game {

// Starts "<installation folder>\<key>.exe" when it exists; otherwise asks the
// player (owner: the hall window) and, unless they agree to the download,
// opens the command's download address in the default browser.
void StartClientOrOfferDownload(const EnterGameCommand& command, HWND hall);

}  // namespace verev::game
