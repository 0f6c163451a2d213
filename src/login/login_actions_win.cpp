/*
 * Builds a LoginContext from the hall window, the tab index and the platform settings, with every
 * address converted to wide text. It also tests the registry for User Account Control.
 */
#include "login/login_actions_win.h"

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "login/login_command.h"
#include "login/qq_login.h"

namespace verev::login {

LoginContext GameLoginContext(HWND hall, int tabIndex, const PlatformConfig& platform) {
  LoginContext context;
  context.hall = hall;
  context.tabIndex = tabIndex;
  context.loginPageUrl = AsWide(platform.LoginPageUrl());
  // The QQ entry and callback addresses both come from the callback host; only the authorize
  // address uses the QQ host.
  context.qqEntryUrl = AsWide(QqEntryUrl(platform.callbackHost));
  context.qqAuthorizeUrl = AsWide(QqAuthorizeUrl(platform.qqHost));
  context.qqCallbackUrl = AsWide(QqCallbackUrl(platform.callbackHost));
  return context;
}

bool IsUserAccountControlOn() {
  OSVERSIONINFOEXW version{};
  version.dwOSVersionInfoSize = sizeof version;
  // A major version of 5 or lower counts as off, and so does a failed version query.
  if (!::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&version)) || version.dwMajorVersion <= 5) return false;
  HKEY raw = nullptr;
  // A key that cannot be opened counts as off.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\", 0,
                      KEY_READ, &raw) != ERROR_SUCCESS)
    return false;
  fw::UniqueRegKey key(raw);
  DWORD value = 0;
  DWORD size = sizeof value;
  DWORD type = 0;
  if (::RegQueryValueExW(key.get(), L"EnableLUA", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
      ERROR_SUCCESS)
    return false;
  // Only a 4-byte value equal to 1 counts as on; 0 or a value of another size gives false.
  return size == sizeof value && value == 1;
}

}  // namespace verev::login
