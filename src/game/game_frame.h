// Decisions of the game frame that do not need a window: where a key message
// goes, whether a mute message changes anything, how the frame announces itself
// and how the browser inside it is framed.
#pragma once

#include <cstdint>
#include <optional>

#include "base/text.h"
#include "base/win32_numbers.h"
#include "protocol/hotkey.h"

namespace verev::game {

// The Win32 numbers the routing looks at.
using win32::kScClose;
using win32::kVkF5;
using win32::kWmChar;
using win32::kWmKeyDown;
using win32::kWmSysCommand;
using win32::kWmSysKeyDown;

// The frame's copies of the three hotkeys; -1 / -1 (no key) until loaded.
struct FrameHotkeys {
  protocol::HotkeySetting boss;
  protocol::HotkeySetting switchWindow;
  protocol::HotkeySetting sound;
};

enum class KeyRoute {
  kDefault,         // the framework's own pre-translation
  kPostToHall,      // the window-switch key: the hall switches tabs
  kFavourite,       // Ctrl+D: the favourite dialog
  kRefresh,         // F5: refresh the page
  kSwallow,         // F5 that belongs to a hotkey: nothing happens here
  kWatchCloseDialogs,  // a close request: remove a page's leave-page prompt soon after
};

struct KeyMessage {
  unsigned message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
  int heldModifiers = 0;  // protocol::kModCtrl | protocol::kModShift | protocol::kModAlt held now
};

KeyRoute RouteKeyMessage(const KeyMessage& msg, const FrameHotkeys& keys);

// A frame whose page is still the web-game page is a hall page, not a game tab:
// it says so in its announcement (lParam 1) and keeps the browser's border and
// scroll bars. Compared unit by unit.
bool IsHallPage(u16view gamePageUrl, u16view webGamePageUrl);

// DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO
inline constexpr uint32_t kGamePageHostFlags = 0x4 | 0x8;
uint32_t HostFlagsForPage(uint32_t flags, u16view gamePageUrl, u16view webGamePageUrl);

}  // namespace verev::game
