// The hall's two popup menus (under the "系统" button and on the tray icon), the
// commands behind their items, and what the tray icon's notifications mean.
// Plain values, so the exact texts and ids are tested without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"

namespace verev::hall {

// Item ids, shared by both menus. TrackPopupMenu answers 0 for no choice.
enum class MenuCommand : int {
  kNone = 0,
  kRefresh = 1,
  kHideOrRestore = 2,
  kClearCache = 3,
  kUpdate = 4,
  kSettings = 5,
  kQuit = 6,      // tray menu only
  kVersion = -1,  // the version line of the system menu: does nothing
};

enum class MenuKind { kSystem, kTray };

struct MenuItem {
  int id = 0;
  u16 text;  // empty for the separator
  bool separator = false;

  friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

inline constexpr char16_t kCacheClearedText[] = u"缓存清除完毕！";
inline constexpr char16_t kUpToDateText[] = u"已经是最新版本，无需进行更新。";

// The items in menu order. `bossKeyText` is the boss key as FormatHotkey shows
// it; `version` the program's version ("3.0.0.1").
std::vector<MenuItem> BuildHallMenu(MenuKind kind, u16view bossKeyText, u16view version);

// A TrackPopupMenu answer as a command of `kind`'s menu; anything that is not
// one of its items (0, an unknown id, "退出" offered only by the tray) is kNone.
MenuCommand CommandFromId(MenuKind kind, int id);

// WM_HALL_TRAYNOTIFY's lParam: the mouse message the shell saw on the icon.
enum class TrayAction { kNone, kHideOrRestore, kPostTrayMenu };
TrayAction DecideTrayNotify(std::intptr_t lParam);

}  // namespace verev::hall
