#include "protocol/start_role_win.h"

#include <shlobj.h>

#include "app/process_values_win.h"
#include "fw/process_win.h"

namespace verev {

StartRole GetStartRoleOfThisProcess() {
  StartInput input;
  input.args = CommandLineArgs();
  input.exePath = AsU16(ExePath());
  input.commonAppData = AsU16(ShellFolder(CSIDL_COMMON_APPDATA));
  GameProcessArgs game;
  const StartRole role = GetStartRole(input, game);
  if (role == StartRole::kGameTab || role == StartRole::kHallPage) {
    // The handle value crossed the process boundary as a 32-bit number.
    g_hHallWnd = reinterpret_cast<HWND>(static_cast<uintptr_t>(game.hallWindow));
    g_nTabIndex = game.tabIndex;
  }
  return role;
}

}  // namespace verev
