/*
 * Table tests of RouteKeyMessage over variations of the hotkey set, plus checks that only the
 * exact web-game address counts as the hall page and that game pages gain the border and
 * scroll-bar flags.
 */
#include "game/game_frame.h"

#include <gtest/gtest.h>

#include "protocol/hall_messages.h"

namespace verev::game {
namespace {

using protocol::kModAlt;
using protocol::kModCtrl;
using protocol::kModShift;

constexpr intptr_t kMarker = protocol::kSyntheticMarker;
constexpr intptr_t kPlainLParam = 0x00010001;  // repeat 1, a scan code
constexpr intptr_t kCtrlDLParam = 0x00200001;  // scan code of D

FrameHotkeys DefaultKeys() {
  return {{121, 0}, {9, protocol::kModCtrl}, {81, protocol::kModCtrl}};  // F10, Ctrl+Tab, Ctrl+Q
}

// The message, hotkeys and expected route for one named case.
struct RouteCase {
  const char* name;
  KeyMessage msg;
  FrameHotkeys keys;
  KeyRoute route;
};

TEST(KeyRouting, Table) {
  // Variants of the defaults: F5 (0x74) as the plain boss key or sound key, Ctrl+F5 as the boss
  // key, F5 as the switch key, and Alt+X as the switch key.
  FrameHotkeys bossF5 = DefaultKeys();
  bossF5.boss = {0x74, 0};
  FrameHotkeys soundF5 = DefaultKeys();
  soundF5.sound = {0x74, 0};
  FrameHotkeys ctrlF5Boss = DefaultKeys();
  ctrlF5Boss.boss = {0x74, protocol::kModCtrl};
  FrameHotkeys switchF5 = DefaultKeys();
  switchF5.switchWindow = {0x74, 0};
  FrameHotkeys altX = DefaultKeys();
  altX.switchWindow = {'X', protocol::kModAlt};
  // An empty set, whose keys match no message.
  const FrameHotkeys unloaded{};

  // The cases test the order of the checks. F5 as the switch key reaches the hall before the F5
  // rule applies; the marker lParam bypasses both the switch key and the swallowing; a switch key
  // needs exactly its modifiers (an extra Shift fails) and only fires on key down (0x0101 is key
  // up); and F5 as a system key misses the F5 rule, which looks only at kWmKeyDown.
  const RouteCase cases[] = {
      {"switch key", {kWmKeyDown, 9, kPlainLParam, protocol::kModCtrl}, DefaultKeys(), KeyRoute::kPostToHall},
      {"switch key with an extra modifier", {kWmKeyDown, 9, kPlainLParam, protocol::kModCtrl | protocol::kModShift}, DefaultKeys(),
       KeyRoute::kDefault},
      {"Tab alone", {kWmKeyDown, 9, kPlainLParam, 0}, DefaultKeys(), KeyRoute::kDefault},
      {"marked switch key", {kWmKeyDown, 9, kMarker, protocol::kModCtrl}, DefaultKeys(), KeyRoute::kDefault},
      {"switch key as a system key", {kWmSysKeyDown, 'X', kPlainLParam, protocol::kModAlt}, altX, KeyRoute::kPostToHall},
      {"switch key on key up", {0x0101, 9, kPlainLParam, protocol::kModCtrl}, DefaultKeys(), KeyRoute::kDefault},
      {"keys not loaded", {kWmKeyDown, 9, kPlainLParam, protocol::kModCtrl}, unloaded, KeyRoute::kDefault},
      {"Ctrl+D", {kWmChar, 4, kCtrlDLParam, protocol::kModCtrl}, DefaultKeys(), KeyRoute::kFavourite},
      {"char 4 from another key", {kWmChar, 4, kPlainLParam, protocol::kModCtrl}, DefaultKeys(), KeyRoute::kDefault},
      {"letter d", {kWmChar, 'd', kCtrlDLParam, 0}, DefaultKeys(), KeyRoute::kDefault},
      {"F5", {kWmKeyDown, 0x74, kPlainLParam, 0}, DefaultKeys(), KeyRoute::kRefresh},
      {"F5 with the keys unloaded", {kWmKeyDown, 0x74, kPlainLParam, 0}, unloaded, KeyRoute::kRefresh},
      {"F5 that is the boss key", {kWmKeyDown, 0x74, kPlainLParam, 0}, bossF5, KeyRoute::kSwallow},
      {"F5 that is the sound key", {kWmKeyDown, 0x74, kPlainLParam, 0}, soundF5, KeyRoute::kSwallow},
      {"menu refresh while F5 is the boss key", {kWmKeyDown, 0x74, kMarker, 0}, bossF5, KeyRoute::kRefresh},
      {"boss key Ctrl+F5 leaves plain F5 alone", {kWmKeyDown, 0x74, kPlainLParam, 0}, ctrlF5Boss,
       KeyRoute::kRefresh},
      {"F5 as the switch key goes to the hall", {kWmKeyDown, 0x74, kPlainLParam, 0}, switchF5,
       KeyRoute::kPostToHall},
      {"F5 as a system key", {kWmSysKeyDown, 0x74, kPlainLParam, protocol::kModAlt}, DefaultKeys(), KeyRoute::kDefault},
      {"close request", {kWmSysCommand, kScClose, kMarker, 0}, DefaultKeys(), KeyRoute::kWatchCloseDialogs},
      {"close from the system menu", {kWmSysCommand, kScClose | 2, 0, 0}, DefaultKeys(),
       KeyRoute::kWatchCloseDialogs},
      {"minimise", {kWmSysCommand, 0xF020, 0, 0}, DefaultKeys(), KeyRoute::kDefault},
  };
  // Each failure is labelled with the case's name.
  for (const RouteCase& c : cases) EXPECT_EQ(RouteKeyMessage(c.msg, c.keys), c.route) << c.name;
}

TEST(HallPage, AnnouncedAndFramedByExactAddress) {
  const u16 web = u"http://127.0.0.1:18173/webgame.htm";
  EXPECT_TRUE(IsHallPage(web, web));
  EXPECT_FALSE(IsHallPage(u"http://127.0.0.1:18173/WEBGAME.htm", web));  // unit by unit
  EXPECT_FALSE(IsHallPage(web + u"?", web));
  // The hall page keeps the caller's flags unchanged; any other page ORs in 0x4 | 0x8.
  EXPECT_EQ(HostFlagsForPage(0x40000, web, web), 0x40000u);
  EXPECT_EQ(HostFlagsForPage(0x40000, u"http://game.test/play", web), 0x4000Cu);
}

}  // namespace
}  // namespace verev::game
