/*
 * Entry points the hall calls for a game tab's login: a modal run that turns the window's end code
 * into an outcome, a hidden preload window, and a posted notice that a login was abandoned.
 */
#include "login/login_entry_win.h"

#include "protocol/hall_messages.h"
#include "login/login_window_win.h"

namespace verev::login {

LoginOutcome RunLoginWindow(const LoginContext& context) {
  LoginWindow login(context.hall, context);
  // Every end code other than kLoginDone, including a window that never came up, yields the
  // default outcome: result 2 and no address.
  if (login.DoModal() != kLoginDone) return {};
  return {static_cast<int>(kLoginDone), login.page().acceptedGamePageUrl()};
}

std::unique_ptr<fw::Dialog> CreatePreloadLogin(HWND hall, const PlatformConfig& platform) {
  LoginContext context = GameLoginContext(hall, 0, platform);
  context.preload = true;
  auto window = std::make_unique<LoginWindow>(hall, std::move(context));
  if (!window->Create(hall)) return nullptr;
  return window;
}

void ReportAbandonedLogin(HWND hall) {
  // Posted rather than sent, so this returns without waiting for the hall; a null hall gets
  // nothing.
  if (hall) ::PostMessageW(hall, WM_SYSCOMMAND, SC_CLOSE, protocol::kSyntheticMarker);
}

}  // namespace verev::login
