/*
 * Table-driven checks of the four decision functions in hall_requests, plus the prompt texts and
 * the message numbers. Each table row names its inputs, and a failure prints the row's name or
 * values.
 */
#include "hall/hall_requests.h"

#include <gtest/gtest.h>

#include <cstring>

#include "protocol/hall_messages.h"

namespace verev::hall {
namespace {

TEST(HallRequests, CloseRequests) {
  struct Case {
    std::intptr_t lParam;
    size_t tabs;
    SysCloseAction action;
  };
  // Rows with 6173 take the marker path, so they pass only while protocol::kSyntheticMarker equals
  // 6173. The 6174 row shows that a neighbouring value is an ordinary close.
  const Case cases[] = {
      {6173, 0, SysCloseAction::kShutdown},
      {6173, 1, SysCloseAction::kIgnore},
      {6173, 3, SysCloseAction::kIgnore},
      {0, 0, SysCloseAction::kQuitWithoutAsk},
      {0, 2, SysCloseAction::kDefault},
      {1, 0, SysCloseAction::kDefault},
      {6174, 0, SysCloseAction::kDefault},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideSysClose(c.lParam, c.tabs), c.action) << c.lParam << " with " << c.tabs << " tabs";
}

TEST(HallRequests, NewLoginCountsTabWindowsOnly) {
  struct Case {
    std::uintptr_t wParam;
    size_t tabs;
    NewLoginAction action;
  };
  // The rows for 2 and 3 tabs mark the limit: a fourth tab is refused, which agrees with
  // kTabLimitText.
  const Case cases[] = {
      {1, 0, NewLoginAction::kStartTab},   {1, 2, NewLoginAction::kStartTab},
      {1, 3, NewLoginAction::kTooManyTabs}, {1, 4, NewLoginAction::kTooManyTabs},
      {0, 3, NewLoginAction::kNewHall},    {0, 0, NewLoginAction::kNewHall},
      {2, 1, NewLoginAction::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecideNewLogin(c.wParam, c.tabs), c.action) << c.wParam << " with " << c.tabs << " tabs";
}

TEST(HallRequests, ForwardedKeys) {
  struct Case {
    const char* name;
    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool forwarded;
  };
  // 0x100, 0x102 and 0x104 are WM_KEYDOWN, WM_CHAR and WM_SYSKEYDOWN; bits 16 to 23 of lParam
  // carry the scan code.
  const Case cases[] = {
      {"F5 down", 0x100, 0x74, 0x003F0001, true},
      {"refresh marker", 0x100, 0x74, 6173, true},
      {"F6 down", 0x100, 0x75, 0x00400001, false},
      {"F5 as a system key", 0x104, 0x74, 0x003F0001, false},
      {"Ctrl+D", 0x102, 4, 0x00200001, true},
      {"Ctrl+D with repeat count 3", 0x102, 4, 0x00200003, true},
      {"Ctrl+D extended", 0x102, 4, 0x01200001, false},
      {"Ctrl+D released flag", 0x102, 4, static_cast<std::intptr_t>(0xC0200001u), false},
      {"character 4 from another key", 0x102, 4, 0x00210001, false},
      {"letter d", 0x102, u'd', 0x00200001, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsForwardedKey(c.message, c.wParam, c.lParam), c.forwarded) << c.name;
}

TEST(HallRequests, PromptsAndMessageNumbers) {
  EXPECT_EQ(CloseAccountPrompt(u"3服-一区-alice"), u"确定要退出账号：3服-一区-alice ?");
  EXPECT_EQ(u16(kQuitPrompt), u"窗口即将关闭，确定要退出游戏？");
  EXPECT_EQ(u16(kTabLimitText), u"当前窗体只支持3个游戏页");
  // Pins the hall's message numbers, so that any change to their values fails here.
  EXPECT_EQ(protocol::WM_HALL_TRAYNOTIFY, 0x401u);
  EXPECT_EQ(protocol::WM_HALL_FRAMEREADY, 0x402u);
  EXPECT_EQ(protocol::WM_GAME_MUTE, 0x405u);
  EXPECT_EQ(protocol::WM_GAME_RELOADKEYS, 0x407u);
}

}  // namespace
}  // namespace verev::hall

namespace verev::hall {
namespace {

TEST(HallRequests, SwitchKeyNeedsTheCodeAndExactlyTheHeldModifiers) {
  // The raw Win32 numbers for WM_KEYDOWN, WM_KEYUP, WM_CHAR and WM_SYSKEYDOWN and for VK_TAB and
  // VK_F8.
  constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101, kChar = 0x0102, kSysKeyDown = 0x0104;
  constexpr std::uintptr_t kTab = 0x09, kF8 = 0x77;
  const protocol::HotkeySetting ctrlTab{0x09, protocol::kModCtrl};
  const protocol::HotkeySetting plainF8{0x77, 0};
  const protocol::HotkeySetting off{0, 0};
  // A default-constructed setting must never switch, even with Ctrl held and Tab pressed.
  const protocol::HotkeySetting notLoaded{};
  struct Case {
    const char* name;
    unsigned message;
    std::uintptr_t vk;
    std::intptr_t lParam;
    protocol::HotkeySetting key;
    int held;
    bool switches;
  };
  const Case cases[] = {
      {"Ctrl+Tab typed", kKeyDown, kTab, 0x000F0001, ctrlTab, protocol::kModCtrl, true},
      {"as a system key", kSysKeyDown, kTab, 0x200F0001, ctrlTab, protocol::kModCtrl, true},
      {"auto-repeat counts", kKeyDown, kTab, 0x400F0001, ctrlTab, protocol::kModCtrl, true},
      {"Tab alone", kKeyDown, kTab, 0x000F0001, ctrlTab, 0, false},
      {"Ctrl+Shift+Tab is another chord", kKeyDown, kTab, 0x000F0001, ctrlTab, protocol::kModCtrl | protocol::kModShift, false},
      {"another key", kKeyDown, kF8, 0x00420001, ctrlTab, protocol::kModCtrl, false},
      {"key-up", kKeyUp, kTab, 0xC00F0001, ctrlTab, protocol::kModCtrl, false},
      {"character", kChar, kTab, 0x000F0001, ctrlTab, protocol::kModCtrl, false},
      {"marked as synthetic", kKeyDown, kTab, protocol::kSyntheticMarker, ctrlTab, protocol::kModCtrl, false},
      {"key without modifiers", kKeyDown, kF8, 0x00420001, plainF8, 0, true},
      {"key without modifiers, Alt held", kSysKeyDown, kF8, 0x20420001, plainF8, protocol::kModAlt, false},
      {"switched off", kKeyDown, 0, 0, off, 0, false},
      {"not loaded yet", kKeyDown, kTab, 0, notLoaded, protocol::kModCtrl, false},
      {"code out of range", kKeyDown, kTab + 0x10000, 0, ctrlTab, protocol::kModCtrl, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSwitchKeyMessage(c.message, c.vk, c.lParam, c.key, c.held), c.switches) << c.name;
}

}  // namespace
}  // namespace verev::hall
