/*
 * Reads a hotkey setting as text from an INI file through GetPrivateProfileStringW and hands the
 * text to ParseHotkeyValue. The three named loaders differ only in the slot they read, and all of
 * them use the file that PathInExeFolder locates. HeldModifiers packs the thread's Ctrl, Shift and
 * Alt states with ModifierSet.
 */
#include "hall/hotkey_win.h"

#include <windows.h>

#include "app/process_win.h"
#include "base/wide_win.h"

namespace verev::hall {
namespace {

HotkeySetting LoadBesideExe(const HotkeySlot& slot) {
  const std::wstring ini = PathInExeFolder(AsWide(kHotkeyIniFile));
  return LoadHotkey(ini.c_str(), slot);
}

// On Windows wchar_t is 16-bit UTF-16, so the cast only relabels the same units.
const wchar_t* Wide(const char16_t* text) { return reinterpret_cast<const wchar_t*>(text); }

// The high byte is where GetKeyState marks a key as down; masking it ignores the low toggle bit,
// such as a lit Caps Lock.
bool Held(int vk) { return (GetKeyState(vk) & 0xFF00) != 0; }

}  // namespace

HotkeySetting LoadHotkey(const wchar_t* iniPath, const HotkeySlot& slot) {
  wchar_t value[kHotkeyValueUnits] = {};
  // A key missing from the file yields the slot's default text, and a longer value is cut to the
  // buffer size.
  GetPrivateProfileStringW(Wide(kHotkeySection), Wide(slot.iniKey), Wide(slot.defaultText), value,
                           kHotkeyValueUnits, iniPath);
  return ParseHotkeyValue(AsU16(value));
}

HotkeySetting LoadBossKey() { return LoadBesideExe(kBossKeySlot); }
HotkeySetting LoadSwitchKey() { return LoadBesideExe(kSwitchKeySlot); }
HotkeySetting LoadSoundKey() { return LoadBesideExe(kSoundKeySlot); }

int HeldModifiers() { return ModifierSet(Held(VK_CONTROL), Held(VK_SHIFT), Held(VK_MENU)); }

}  // namespace verev::hall
