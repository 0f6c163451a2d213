#include "login/login_entry_win.h"

#include "protocol/hall_messages.h"
#include "login/login_window_win.h"

namespace verev::login {

int RunLoginWindow() { return RunLoginWindow(ProcessLoginContext()); }

int RunLoginWindow(const LoginContext& context) {
  LoginWindow login(context.hall, context);
  const INT_PTR result = login.DoModal();
  return result == kLoginDone ? static_cast<int>(kLoginDone) : static_cast<int>(kLoginGiveUp);
}

void ReportAbandonedLogin(HWND hall) {
  if (hall) ::PostMessageW(hall, WM_SYSCOMMAND, SC_CLOSE, protocol::kSyntheticMarker);
}

}  // namespace verev::login
