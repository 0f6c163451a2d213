// What the login page's commands do outside the page: the account record to the
// hall, the User Account Control test, and the values a login works with.
#pragma once

#include <windows.h>

#include <string>

#include "base/text.h"
#include "net/platform_config.h"

namespace verev::login {

// Login window results, read by the game process start-up.
inline constexpr INT_PTR kLoginDone = 1;    // open the game page
inline constexpr INT_PTR kLoginGiveUp = 2;  // end this game process

// Everything a login window needs from its process, so that tests can give
// their own hall window and addresses.
struct LoginContext {
  HWND hall = nullptr;         // the record's target; minimised by "minimize"
  int tabIndex = 0;            // 0 for the hall's first tab
  std::wstring loginPageUrl;   // where the page starts
  std::wstring qqEntryUrl;     // "<callback site>/qq.aspx?"
  std::wstring qqAuthorizeUrl; // watched by the QQ window
  std::wstring qqCallbackUrl;
  // A login window nobody sees, that only loads the page ahead of time (the
  // hall's preload on systems before Vista): its page is never shown and none
  // of the page's commands is carried out.
  bool preload = false;
};

// The context of a game process: its "/newgm" values and the platform addresses.
LoginContext GameLoginContext(HWND hall, int tabIndex, const PlatformConfig& platform);



// Windows 6 or later with "EnableLUA" = 1 under
// HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\System.
bool IsUserAccountControlOn();

}  // namespace verev::login
