/*
 * Builds this process's StartInput from its argument list, executable path and common
 * application-data folder, then classifies it in one call.
 */
#include "protocol/start_role_win.h"

#include <shlobj.h>

#include "fw/process_win.h"

namespace verev {

ProcessStart ReadProcessStart() {
  StartInput input;
  input.args = CommandLineArgs();
  input.exePath = AsU16(ExePath());
  input.commonAppData = AsU16(ShellFolder(CSIDL_COMMON_APPDATA));
  ProcessStart start;
  start.role = GetStartRole(input, start.game);
  return start;
}

}  // namespace verev
