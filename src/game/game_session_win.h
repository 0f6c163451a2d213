// What a game process knows about itself. Start-up builds it once (the hall
// window and tab index from the command line, the game page from the login)
// and hands it to the window; the page view keeps the page's latest address and
// title in it for the refresh and the favourite shortcut.
#pragma once

#include <windows.h>

#include <string>

#include "net/client_download_dialog_win.h"

namespace verev::game {

struct GameSession {
  HWND hall = nullptr;
  int tabIndex = 0;
  std::wstring gamePageUrl;     // opened first; the web-game page for a hall page
  std::wstring webGamePageUrl;  // a frame still showing it is a hall page, not a game tab
  std::wstring parvexHome;      // where a client download is offered in the browser
  net::ClientDownloadSetup clientDownload;  // where an accepted client download comes from

  // Kept up to date by the page view.
  std::wstring lastPageUrl;  // of the last completed navigation
  std::wstring pageTitle;
};

}  // namespace verev::game
