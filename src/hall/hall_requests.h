// The hall's answers to requests that reach it as messages: close requests,
// new-login requests and the keys it forwards to the shown game page, plus the
// questions it asks the player. Kept free of Win32 so the rules are tested here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "base/text.h"
#include "protocol/hotkey.h"

namespace verev::hall {

inline constexpr char16_t kQuitPrompt[] = u"窗口即将关闭，确定要退出游戏？";
inline constexpr char16_t kTabLimitText[] = u"当前窗体只支持3个游戏页";

// "Log out this account?" for tab closing, naming the tab's record.
u16 CloseAccountPrompt(u16view record);

enum class SysCloseAction {
  kDefault,         // ordinary path: with tabs the player is asked (OnCancel)
  kShutdown,        // the first login was abandoned: the hall ends
  kIgnore,          // a later login was abandoned: its process ends by itself
  kQuitWithoutAsk,  // closing before any game runs needs no confirmation
};

// WM_SYSCOMMAND / SC_CLOSE as it leaves the hall's queue.
SysCloseAction DecideSysClose(std::intptr_t lParam, size_t tabs);

enum class NewLoginAction { kNone, kStartTab, kTooManyTabs, kNewHall };
// `tabs` counts the game processes still on their way to a tab too.
NewLoginAction DecideNewLogin(std::uintptr_t wParam, size_t tabs);

// Ctrl+D (WM_CHAR 4 with scan code 0x20 and no flags) and F5 key-downs go to the
// page in front, which turns them into the favourite dialog and a refresh.
bool IsForwardedKey(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

// The window-switch key as it leaves the hall's queue: a WM_KEYDOWN or
// WM_SYSKEYDOWN whose key code and held modifiers both equal the setting. A key
// message carrying the synthetic marker was made by the system, not typed, and
// never switches.
bool IsSwitchKeyMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                        const protocol::HotkeySetting& switchKey, int heldModifiers);

}  // namespace verev::hall
