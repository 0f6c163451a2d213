/*
 * Connects the portable hotkey rules to Windows. It reads and writes slots through the
 * private-profile INI calls and finds hall windows with EnumWindows. Reads go through a
 * kHotkeyValueUnits buffer, so ParseHotkeyValue sees the same cut text. NotifyHotkeysChanged
 * collects every top-level window's label and handle, lets PickReloadTargets choose by label, then
 * posts to the matching handles.
 */
#include "protocol/hotkey_win.h"

#include <windows.h>

#include <vector>

#include "fw/process_win.h"
#include "base/wide_win.h"
#include "protocol/hall_messages.h"

namespace verev::protocol {
namespace {

HotkeySetting LoadBesideExe(const HotkeySlot& slot) { return LoadHotkey(HotkeyIniPath().c_str(), slot); }

const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// GetKeyState sets the high-order bits while the key is down. The mask leaves out the low-order
// toggle bit, so Caps-style toggling does not count as held.
bool Held(int vk) { return (GetKeyState(vk) & 0xFF00) != 0; }

struct TopWindows {
  std::vector<HWND> handles;
  std::vector<TopWindowLabel> labels;
};

// Adds a label and its handle in step, so an index PickReloadTargets returns into the labels also
// selects the right handle.
BOOL CALLBACK CollectTopWindow(HWND window, LPARAM lp) {
  auto* found = reinterpret_cast<TopWindows*>(lp);
  // The buffers a hall's title and class are compared through.
  wchar_t text[128] = {};
  wchar_t className[64] = {};
  ::GetWindowTextW(window, text, 128);
  ::GetClassNameW(window, className, 64);
  try {
    found->labels.push_back({AsU16(text), AsU16(className)});
    found->handles.push_back(window);
  } catch (...) {
    // Out of memory: stop here, the windows collected so far are still told.
    if (found->labels.size() > found->handles.size()) found->labels.pop_back();
    // Returning FALSE stops the enumeration.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HotkeySetting LoadHotkey(const wchar_t* iniPath, const HotkeySlot& slot) {
  wchar_t value[kHotkeyValueUnits] = {};
  // A missing file or key yields the slot's default text. A longer value is cut to 31 units plus
  // its terminator.
  GetPrivateProfileStringW(Wide(kHotkeySection), Wide(slot.iniKey), Wide(slot.defaultText), value,
                           kHotkeyValueUnits, iniPath);
  return ParseHotkeyValue(AsU16(value));
}

std::wstring HotkeyIniPath() { return PathInExeFolder(AsWide(kHotkeyIniFile)); }

bool SaveHotkey(const wchar_t* iniPath, const HotkeySlot& slot, const HotkeySetting& key) {
  const u16 value = FormatHotkeyValue(key);
  return WritePrivateProfileStringW(Wide(kHotkeySection), Wide(slot.iniKey), WidePtr(value), iniPath) != FALSE;
}

int NotifyHotkeysChanged() {
  TopWindows found;
  // The desktop's children in Z order, as EnumWindows walks them.
  ::EnumWindows(CollectTopWindow, reinterpret_cast<LPARAM>(&found));
  int posted = 0;
  for (size_t i : PickReloadTargets(found.labels)) {
    // PostMessageW does not wait for the hall, so the count only says how many posts were queued.
    if (::PostMessageW(found.handles[i], WM_HALL_RELOADKEYS, 0, 0)) ++posted;
  }
  return posted;
}

HotkeySetting LoadBossKey() { return LoadBesideExe(kBossKeySlot); }
HotkeySetting LoadSwitchKey() { return LoadBesideExe(kSwitchKeySlot); }
HotkeySetting LoadSoundKey() { return LoadBesideExe(kSoundKeySlot); }

int HeldModifiers() { return ModifierSet(Held(VK_CONTROL), Held(VK_SHIFT), Held(VK_MENU)); }

}  // namespace verev::protocol
