// The login step of a game tab's start-up.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "fw/dialog_win.h"

#include "login/login_actions_win.h"

namespace verev::login {

struct LoginOutcome {
  int result = 2;            // 1 logged in, 2 give up this game process
  std::wstring gamePageUrl;  // with result 1: the game page to open
};

// Runs the login window modally, owned by the context's hall window. A window
// that could not be created counts as giving up.
LoginOutcome RunLoginWindow(const LoginContext& context);

// The hall's preload on systems before Vista: a login window, modeless, owned
// by the hall and never shown, that loads the login page ahead of time and acts
// on none of its commands. Null when it could not be created.
std::unique_ptr<fw::Dialog> CreatePreloadLogin(HWND hall, const PlatformConfig& platform);

// Result 2: tells the hall that this login was abandoned (WM_SYSCOMMAND,
// SC_CLOSE, lParam 6173), so that a hall that has no tab yet can end.
void ReportAbandonedLogin(HWND hall);

}  // namespace verev::login
