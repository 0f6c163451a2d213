/*
 * Decides, without touching a window, what a queued message does in the game frame. The checks run
 * in order: the window-switch key down, the Ctrl+D character, F5 key down, and the close system
 * command; anything else gets the default route.
 */
#include "game/game_frame.h"

#include "protocol/hall_messages.h"

namespace verev::game {
namespace {

constexpr unsigned kCtrlDChar = 4;
constexpr unsigned kCtrlDHighWord = 0x0020;  // repeat count 1 in the low word, scan code of D

bool IsPlainF5(const protocol::HotkeySetting& key) { return key.vk == kVkF5 && key.modifiers == 0; }

}  // namespace

KeyRoute RouteKeyMessage(const KeyMessage& msg, const FrameHotkeys& keys) {
  // A message whose lParam equals the marker never counts as the switch key and is never swallowed
  // as a hotkey F5.
  const bool synthetic = msg.lParam == protocol::kSyntheticMarker;
  const bool keyDown = msg.message == kWmKeyDown || msg.message == kWmSysKeyDown;
  if (keyDown && !synthetic &&
      protocol::HotkeyMatches(keys.switchWindow, static_cast<int>(msg.wParam), msg.heldModifiers)) {
    return KeyRoute::kPostToHall;
  }
  // The whole high word of lParam must equal kCtrlDHighWord, so a character 4 that comes from
  // another scan code falls through.
  if (msg.message == kWmChar && msg.wParam == kCtrlDChar &&
      ((static_cast<uintptr_t>(msg.lParam) >> 16) & 0xFFFF) == kCtrlDHighWord) {
    return KeyRoute::kFavourite;
  }
  if (msg.message == kWmKeyDown && msg.wParam == kVkF5) {
    // The hall's refresh item marks its F5, which refreshes even when F5 is a hotkey.
    if (!synthetic && (IsPlainF5(keys.boss) || IsPlainF5(keys.sound))) return KeyRoute::kSwallow;
    return KeyRoute::kRefresh;
  }
  // The low four bits of wParam are masked off, so kScClose | 2 still matches.
  if (msg.message == kWmSysCommand && (msg.wParam & 0xFFF0) == kScClose) return KeyRoute::kWatchCloseDialogs;
  return KeyRoute::kDefault;
}

bool IsHallPage(u16view gamePageUrl, u16view webGamePageUrl) { return gamePageUrl == webGamePageUrl; }

uint32_t HostFlagsForPage(uint32_t flags, u16view gamePageUrl, u16view webGamePageUrl) {
  // A game tab ORs 0xC into the caller's flags: 0x40000 becomes 0x4000C.
  return IsHallPage(gamePageUrl, webGamePageUrl) ? flags : flags | kGamePageHostFlags;
}

}  // namespace verev::game
