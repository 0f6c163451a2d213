#include "login/login_entry_win.h"

#include "hall/hall_messages.h"
#include "login/login_dlg_win.h"

namespace verev::login {

int RunLoginWindow() { return RunLoginWindow(ProcessLoginContext()); }

int RunLoginWindow(const LoginContext& context) {
  CLoginBkDlg login(context.hall, context);
  const INT_PTR result = login.DoModal();
  return result == kLoginDone ? static_cast<int>(kLoginDone) : static_cast<int>(kLoginGiveUp);
}

void ReportAbandonedLogin(HWND hall) {
  if (hall) ::PostMessageW(hall, WM_SYSCOMMAND, SC_CLOSE, hall::kSyntheticMarker);
}

}  // namespace verev::login
