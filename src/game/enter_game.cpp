/*
 * Cuts the entergame command out of a navigated address, checks its client key character by
 * character, and builds the client's executable path, giving up on paths that would not fit a
 * 260-unit buffer.
 */
#include "game/enter_game.h"

#include <algorithm>

namespace verev::game {
namespace {

constexpr size_t kPathUnits = 260;

}  // namespace

bool IsSafeClientKey(u16view key) {
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
           c == u'-';
  });
}

EnterGameCommand ParseEnterGame(u16view url, u16view defaultDownload) {
  EnterGameCommand command;
  const size_t marker = url.find(kEnterGameMarker);
  // The marker search is exact and case-sensitive; with no marker the action stays kNotACommand
  // and both strings stay empty.
  if (marker == u16view::npos) return command;

  // The key starts right after the marker, wherever the page put it.
  u16view rest = url.substr(marker + u16view(kEnterGameMarker).size());
  u16view download;
  // Only the first '|' after the marker splits, so "a|b|c" gives the key "a" and the address
  // "b|c".
  if (const size_t bar = rest.find(u'|'); bar != u16view::npos) {
    download = rest.substr(bar + 1);
    rest = rest.substr(0, bar);
  }

  u16 key;
  // For example, "/sub/key/" becomes "subkey", and then "Subkey" below.
  std::copy_if(rest.begin(), rest.end(), std::back_inserter(key), [](char16_t c) { return c != u'/'; });
  if (!IsSafeClientKey(key)) {
    command.action = EnterGameAction::kRefused;
    return command;
  }
  // Digits and capitals at the front stay as they are.
  if (key[0] >= u'a' && key[0] <= u'z') key[0] = AsciiUpper(key[0]);

  command.action = EnterGameAction::kStartClient;
  command.clientKey = std::move(key);
  command.downloadUrl = u16(IsWebAddress(download) ? download : defaultDownload);
  return command;
}

u16 ClientExePath(u16view installFolder, u16view clientKey) {
  u16 path = u16(installFolder) + u"\\" + u16(clientKey) + u".exe";
  // 243 + 1 + 11 + 4 = 259 units is kept; one unit more makes 260 and gives an empty result.
  return path.size() < kPathUnits ? path : u16();
}

}  // namespace verev::game
