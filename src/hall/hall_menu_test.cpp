/*
 * Checks the exact items of both menus, how chosen ids become commands for each menu, and which
 * tray notifications act.
 */
#include "hall/hall_menu.h"

#include <gtest/gtest.h>

namespace verev::hall {
namespace {

// The six shared items with the given boss key text, followed by the menu's own last item; items
// written with two fields take separator false.
std::vector<MenuItem> Expected(MenuItem last) {
  return {{1, u"刷新 (F5)"},
          {2, u"隐藏/恢复(Ctrl  +  F10)"},
          {3, u"清除缓存"},
          {0, {}, true},
          {4, u"更新"},
          {5, u"设置..."},
          std::move(last)};
}

TEST(HallMenu, SystemMenuEndsWithTheVersionLine) {
  EXPECT_EQ(BuildHallMenu(MenuKind::kSystem, u"Ctrl  +  F10", u"3.0.0.1"),
            Expected({-1, u"版本号: 3.0.0.1"}));
}

TEST(HallMenu, TrayMenuEndsWithQuitInsteadOfTheVersion) {
  EXPECT_EQ(BuildHallMenu(MenuKind::kTray, u"Ctrl  +  F10", u"3.0.0.1"), Expected({6, u"退出"}));
}

// The boss key text is inserted as given, so whatever text a switched-off key has appears between
// the brackets.
TEST(HallMenu, HideItemNamesASwitchedOffBossKey) {
  const auto items = BuildHallMenu(MenuKind::kTray, u"无", u"3.0.0.1");
  EXPECT_EQ(items[1].text, u"隐藏/恢复(无)");
}

TEST(HallMenu, ChosenIdsBecomeCommandsOfTheirMenuOnly) {
  struct Case {
    MenuKind kind;
    int id;
    MenuCommand command;
  };
  // Each shared id maps to itself from either menu, while 6 maps to quit only from the tray. -1, 0
  // and ids past the last map to kNone.
  const Case cases[] = {
      {MenuKind::kSystem, 0, MenuCommand::kNone},  // dismissed
      {MenuKind::kSystem, 1, MenuCommand::kRefresh},
      {MenuKind::kTray, 2, MenuCommand::kHideOrRestore},
      {MenuKind::kSystem, 3, MenuCommand::kClearCache},
      {MenuKind::kTray, 4, MenuCommand::kUpdate},
      {MenuKind::kSystem, 5, MenuCommand::kSettings},
      {MenuKind::kTray, 6, MenuCommand::kQuit},
      {MenuKind::kSystem, 6, MenuCommand::kNone},   // the system menu has no "退出"
      {MenuKind::kSystem, -1, MenuCommand::kNone},  // the version line does nothing
      {MenuKind::kTray, 7, MenuCommand::kNone},
      {MenuKind::kTray, 0xFFFF, MenuCommand::kNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandFromId(c.kind, c.id), c.command) << "id " << c.id << " kind " << int(c.kind);
}

TEST(HallMenu, TrayNotificationsActOnButtonReleasesOnly) {
  struct Case {
    std::intptr_t lParam;
    TrayAction action;
  };
  // Raw message numbers, as the shell passes them in lParam.
  const Case cases[] = {
      {0x0202, TrayAction::kHideOrRestore},  // WM_LBUTTONUP
      {0x0205, TrayAction::kPostTrayMenu},   // WM_RBUTTONUP
      {0x0201, TrayAction::kNone},           // WM_LBUTTONDOWN
      {0x0204, TrayAction::kNone},           // WM_RBUTTONDOWN
      {0x0203, TrayAction::kNone},           // WM_LBUTTONDBLCLK
      {0x0200, TrayAction::kNone},           // WM_MOUSEMOVE
      {0x007B, TrayAction::kNone},           // WM_CONTEXTMENU
  };
  // Printed in hex so a failure matches the message numbers above.
  for (const Case& c : cases) EXPECT_EQ(DecideTrayNotify(c.lParam), c.action) << std::hex << c.lParam;
}

}  // namespace
}  // namespace verev::hall
