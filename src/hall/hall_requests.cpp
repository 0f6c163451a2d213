/*
 * Pure decision functions: each turns a message's wParam or lParam, plus the hall's tab count or
 * the held modifiers, into an action or a yes/no. They make no window calls, so the rules can be
 * tested without a window.
 */
#include "hall/hall_requests.h"

#include "base/win32_numbers.h"

#include "protocol/hall_messages.h"

namespace verev::hall {

namespace {
// Largest code IsSwitchKeyMessage accepts; a wider wParam is refused before any matching, so
// 0x10009 never counts as Tab (0x09).
constexpr std::uintptr_t kMaxKeyCode = 0xFF;
constexpr std::uintptr_t kCtrlD = 4;
// Compared with bits 16 to 31 of lParam, so set flag bits break the match: 0x00200003 gives 0x0020
// and matches, while 0x01200001 gives 0x0120 and does not.
constexpr std::uint32_t kCtrlDKeyData = 0x0020;  // scan code 0x20, no flags
}  // namespace

u16 CloseAccountPrompt(u16view record) {
  return u"确定要退出账号：" + u16(record) + u" ?";
}

SysCloseAction DecideSysClose(std::intptr_t lParam, size_t tabs) {
  // The marker alone cannot close a hall that has tabs; it ends the hall only when no tab exists
  // yet.
  if (lParam == protocol::kSyntheticMarker)
    // An abandoned login is never the player's close request, whatever the
    // hall knows about pending processes, so it never asks to quit.
    return tabs == 0 ? SysCloseAction::kShutdown : SysCloseAction::kIgnore;
  // Any other nonzero lParam, such as 1, takes the default path even with no tabs.
  if (lParam == 0 && tabs == 0) return SysCloseAction::kQuitWithoutAsk;
  return SysCloseAction::kDefault;
}

NewLoginAction DecideNewLogin(std::uintptr_t wParam, size_t tabs) {
  // Only wParam 1 and 0 mean anything; any other value is kNone.
  if (wParam == 1)
    return tabs < static_cast<size_t>(protocol::kMaxTabs) ? NewLoginAction::kStartTab : NewLoginAction::kTooManyTabs;
  if (wParam == 0) return NewLoginAction::kNewHall;
  return NewLoginAction::kNone;
}

bool IsForwardedKey(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  if (message == win32::kWmKeyDown) return wParam == static_cast<std::uintptr_t>(win32::kVkF5);
  if (message == win32::kWmChar) {
    // Cast through the unsigned type first so the shift does not carry the sign of a negative
    // lParam.
    const auto keyData = static_cast<std::uint32_t>(static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFFu;
    return wParam == kCtrlD && keyData == kCtrlDKeyData;
  }
  return false;
}

bool IsSwitchKeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                        const protocol::HotkeySetting& switchKey, int heldModifiers) {
  if (message != win32::kWmKeyDown && message != win32::kWmSysKeyDown) return false;
  // The marker is checked before the key itself, so a marked key-down never switches, whatever its
  // code.
  if (lParam == protocol::kSyntheticMarker || wParam > kMaxKeyCode) return false;
  return protocol::HotkeyMatches(switchKey, static_cast<int>(wParam), heldModifiers);
}

}  // namespace verev::hall
