/*
 * Builds the item lists of the system and tray menus, and maps chosen ids and tray notifications
 * to actions, all as plain values. Both lists share the first six items and differ only in the
 * last one: the version line for the system menu, quit for the tray.
 */
#include "hall/hall_menu.h"

#include "base/win32_numbers.h"

namespace verev::hall {
namespace {

// An item whose id is the command's numeric value.
MenuItem Item(MenuCommand id, u16 text) { return {static_cast<int>(id), std::move(text), false}; }

}  // namespace

std::vector<MenuItem> BuildHallMenu(MenuKind kind, u16view bossKeyText, u16view version) {
  // The separator sits between the cache item and the update item, with id 0 and no text.
  std::vector<MenuItem> items{
      Item(MenuCommand::kRefresh, u"刷新 (F5)"),
      Item(MenuCommand::kHideOrRestore, u"隐藏/恢复(" + u16(bossKeyText) + u")"),
      Item(MenuCommand::kClearCache, u"清除缓存"),
      MenuItem{0, {}, true},
      Item(MenuCommand::kUpdate, u"更新"),
      Item(MenuCommand::kSettings, u"设置..."),
  };
  if (kind == MenuKind::kSystem)
    items.push_back(Item(MenuCommand::kVersion, u"版本号: " + u16(version)));
  else
    items.push_back(Item(MenuCommand::kQuit, u"退出"));
  return items;
}

MenuCommand CommandFromId(MenuKind kind, int id) {
  switch (static_cast<MenuCommand>(id)) {
    case MenuCommand::kRefresh:
    case MenuCommand::kHideOrRestore:
    case MenuCommand::kClearCache:
    case MenuCommand::kUpdate:
    case MenuCommand::kSettings:
      return static_cast<MenuCommand>(id);
    case MenuCommand::kQuit:
      // Quit is offered only by the tray menu; the same id from the system menu does nothing.
      return kind == MenuKind::kTray ? MenuCommand::kQuit : MenuCommand::kNone;
    // Covers 0 (dismissed), the version line's -1, and unknown ids.
    default:
      return MenuCommand::kNone;
  }
}

TrayAction DecideTrayNotify(std::intptr_t lParam) {
  // Only the left and right button releases act; presses, double-clicks and moves do nothing.
  switch (static_cast<unsigned>(lParam)) {
    case win32::kWmLButtonUp: return TrayAction::kHideOrRestore;
    case win32::kWmRButtonUp: return TrayAction::kPostTrayMenu;
    default: return TrayAction::kNone;
  }
}

}  // namespace verev::hall
