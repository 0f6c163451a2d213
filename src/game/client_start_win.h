// What the game page's "app://entergame|" command does: start an installed
// game client, or offer to download it.
#pragma once

#include <windows.h>

#include "game/enter_game.h"
#include "net/client_download_dialog_win.h"

namespace verev::game {

// Starts "<installation folder>\<key>.exe" when it exists; otherwise asks the
// player (owner: the hall window): OK runs the client download dialog over the
// hall, any other answer opens the command's download address in the browser.
void StartClientOrOfferDownload(const EnterGameCommand& command, HWND hall, const net::ClientDownloadSetup& download);

}  // namespace verev::game
