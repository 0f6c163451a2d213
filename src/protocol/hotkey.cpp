/*
 * Turns the stored "modifiers,key" text into a HotkeySetting and back. It also names virtual-key
 * codes for display and decides which codes may be captured as a hotkey. Parsing first cuts the
 * text to the INI read buffer, so it sees exactly what the INI reader would. Key names come from
 * computed ranges first and then from a fixed table. PickReloadTargets only chooses indexes; the
 * caller owns the window handles those indexes refer to.
 */
#include "protocol/hotkey.h"

#include <array>
#include <string>

#include "protocol/hall_messages.h"

namespace verev::protocol {
namespace {

// An entry of the lookup table for codes outside the computed ranges. A code found in neither
// gives an empty name.
struct NamedKey {
  int vk;
  const char16_t* name;
};

// Keys whose names are not derived from a range.
constexpr std::array<NamedKey, 39> kNamedKeys{{
    {8, u"Back"},         {9, u"Tab"},          {13, u"Enter"},        {16, u"Shift"},
    {17, u"Ctrl"},        {18, u"Alt"},         {19, u"Pause Break"},  {20, u"Caps"},
    {27, u"Esc"},         {33, u"Page Up"},     {34, u"Page Down"},    {35, u"End"},
    {36, u"Home"},        {37, u"Left"},        {38, u"Up"},           {39, u"Right"},
    {40, u"Down"},        {45, u"Insert"},      {46, u"Del"},          {91, u"LWin"},
    {92, u"RWin"},        {106, u"Num *"},      {107, u"Num +"},       {109, u"Num -"},
    {110, u"Num Del"},    {111, u"Num /"},      {144, u"Num Lock"},    {145, u"Scroll Lock"},
    {186, u";"},          {187, u"+"},          {188, u","},           {189, u"-"},
    {190, u"."},          {191, u"/"},          {192, u"`"},           {219, u"["},
    {220, u"\\"},         {221, u"]"},          {222, u"'"},
}};

// to_string produces ASCII digits and '-', so widening each char gives the same text in UTF-16.
u16 Decimal(int value) {
  const std::string digits = std::to_string(value);
  return u16(digits.begin(), digits.end());
}

}  // namespace

HotkeySetting ParseHotkeyValue(u16view text) {
  // What does not fit the read buffer was never seen by the reader.
  if (text.size() > kHotkeyValueUnits - 1) text = text.substr(0, kHotkeyValueUnits - 1);
  const size_t comma = text.find(u',');
  // The part before the first comma holds the modifiers. For "2,9,5" the modifier part is "2" and
  // the key part is "9,5", whose leading digits give 9.
  const u16view modifierText = comma == u16view::npos ? text : text.substr(0, comma);
  // Without a comma the key part is empty, which reads as 0, meaning switched off.
  const u16view keyText = comma == u16view::npos ? u16view() : text.substr(comma + 1);
  return HotkeySetting{ParseLeadingInt(keyText), ParseLeadingInt(modifierText)};
}

u16 FormatHotkeyValue(const HotkeySetting& key) {
  // Modifiers go first, in the same order ParseHotkeyValue reads them: {65, 2} gives "2,65".
  return Decimal(key.modifiers) + u"," + Decimal(key.vk);
}

u16 GetKeyName(int vk) {
  // Digit and letter key codes equal their ASCII characters, so the code itself is the name.
  if (vk >= 0x30 && vk <= 0x39) return u16(1, static_cast<char16_t>(vk));
  if (vk >= 0x41 && vk <= 0x5A) return u16(1, static_cast<char16_t>(vk));
  // For example, 0x63 gives "Num 3".
  if (vk >= 0x60 && vk <= 0x69) return u"Num " + u16(1, static_cast<char16_t>(u'0' + vk - 0x60));
  // For example, 0x7B gives "F" plus 12, so "F12".
  if (vk >= 0x70 && vk <= 0x7B) return u"F" + Decimal(vk - 0x70 + 1);
  for (const NamedKey& key : kNamedKeys) {
    if (key.vk == vk) return key.name;
  }
  return {};
}

bool IsCapturableKey(int vk) {
  const auto in = [vk](int first, int last) { return vk >= first && vk <= last; };
  return in(0x70, 0x7A)                     // F1 to F11; the system keeps F12 for debuggers
         || in(0x30, 0x39) || in(0x41, 0x5A)  // digits and letters
         || in(0x21, 0x28)                  // Page Up, Page Down, End, Home, arrows
         || vk == 0x2D || vk == 0x14 || vk == 0x90  // Insert, Caps, Num Lock
         || in(0xBA, 0xC0) || in(0xDB, 0xDE)  // punctuation
         || in(0x60, 0x6B) || in(0x6D, 0x6F);  // keypad, without its separator key
}

u16 ModifierPrefix(int modifiers) {
  u16 text;
  if (modifiers & kModCtrl) text += u"Ctrl  +  ";
  if (modifiers & kModShift) text += u"Shift  +  ";
  if (modifiers & kModAlt) text += u"Alt  +  ";
  return text;
}

u16 FormatHotkey(int vk, int modifiers) {
  // A switched-off key shows only "无", even if modifier bits are set.
  if (vk == 0) return u"无";
  return ModifierPrefix(modifiers) + GetKeyName(vk);
}

std::vector<size_t> PickReloadTargets(const std::vector<TopWindowLabel>& windows) {
  std::vector<size_t> picked;
  for (size_t i = 0; i < windows.size() && picked.size() < kMaxReloadTargets; ++i) {
    // The comparison is exact and case-sensitive, and the loop stops once ten windows are picked.
    if (windows[i].text == kHallCaption && windows[i].className == kHallWindowClass) picked.push_back(i);
  }
  return picked;
}

}  // namespace verev::protocol
