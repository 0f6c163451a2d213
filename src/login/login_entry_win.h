// The login step of a game tab's start-up.
#pragma once

#include <windows.h>

#include "login/login_actions_win.h"

namespace verev::login {

// Runs the login window modally, owned by the hall window, with this
// process's "/newgm" values and platform addresses. Returns 1 when an account
// logged in (the game page address is then in g_strGamePageUrl) or 2 when this
// game process is to give up; a window that could not be created counts as 2.
int RunLoginWindow();

// The same with a given context (tests).
int RunLoginWindow(const LoginContext& context);

// Result 2: tells the hall that this login was abandoned (WM_SYSCOMMAND,
// SC_CLOSE, lParam 6173), so that a hall that has no tab yet can end.
void ReportAbandonedLogin(HWND hall);

}  // namespace verev::login

namespace verev {
using login::RunLoginWindow;
}  // namespace verev
