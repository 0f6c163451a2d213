#include "protocol/hotkey.h"

#include <gtest/gtest.h>

namespace verev::protocol {
namespace {

struct ParseCase {
  const char16_t* text;
  int modifiers;
  int vk;
};

TEST(HotkeyValue, ParsesStoredTextsAndOddOnesByTheirLeadingDigits) {
  const ParseCase cases[] = {
      {u"0,121", 0, 121},       // the boss key's default: F10
      {u"2,9", 2, 9},           // Ctrl + Tab
      {u"6,65", 6, 65},         // Ctrl + Shift + A
      {u"2", 2, 0},             // no ',': the whole text is the modifier part, no key
      {u"", 0, 0},              // empty value: switched off
      {u"0,0", 0, 0},           // switched off by the settings dialog
      {u"x,116", 0, 116},       // no digits: 0
      {u"3junk,88tail", 3, 88}, // digits up to the first non-digit
      {u" 2, 81", 2, 81},       // leading blanks as the C library's conversion
      {u"2,9,5", 2, 9},         // only the first ',' cuts
  };
  for (const ParseCase& c : cases) {
    const HotkeySetting key = ParseHotkeyValue(c.text);
    EXPECT_EQ(key.modifiers, c.modifiers) << ToUtf8(c.text);
    EXPECT_EQ(key.vk, c.vk) << ToUtf8(c.text);
  }
}

TEST(HotkeyValue, TextBeyondTheReadBufferIsNotSeen) {
  // 30 blanks, then "2,81": the comma is the 32nd unit and falls outside the buffer.
  const u16 longText = u16(30, u' ') + u"2,81";
  const HotkeySetting cut = ParseHotkeyValue(longText);
  EXPECT_EQ(cut.modifiers, 2);
  EXPECT_EQ(cut.vk, 0);
  // 27 blanks and the value fill the 31 units exactly.
  const HotkeySetting fits = ParseHotkeyValue(u16(27, u' ') + u"2,81");
  EXPECT_EQ(fits, (HotkeySetting{81, 2}));
}

TEST(HotkeyValue, DefaultsMeanF10CtrlTabAndCtrlQ) {
  EXPECT_EQ(ParseHotkeyValue(kBossKeySlot.defaultText), (HotkeySetting{121, 0}));
  EXPECT_EQ(ParseHotkeyValue(kSwitchKeySlot.defaultText), (HotkeySetting{9, kModCtrl}));
  EXPECT_EQ(ParseHotkeyValue(kSoundKeySlot.defaultText), (HotkeySetting{81, kModCtrl}));
  EXPECT_EQ(u16(kBossKeySlot.iniKey), u"ShortKey");
  EXPECT_EQ(u16(kSwitchKeySlot.iniKey), u"AltWndKey");
  EXPECT_EQ(u16(kSoundKeySlot.iniKey), u"SndKey");
}

TEST(HotkeyValue, StoredFormRoundTrips) {
  for (const HotkeySetting key : {HotkeySetting{121, 0}, HotkeySetting{65, 2}, HotkeySetting{0, 0},
                                  HotkeySetting{9, 7}}) {
    EXPECT_EQ(ParseHotkeyValue(FormatHotkeyValue(key)), key);
  }
  EXPECT_EQ(FormatHotkeyValue({65, 2}), u"2,65");
}

TEST(HotkeyMatch, NeedsTheSameCodeAndExactlyTheSameModifiers) {
  const HotkeySetting ctrlTab{9, kModCtrl};
  EXPECT_TRUE(HotkeyMatches(ctrlTab, 9, kModCtrl));
  EXPECT_FALSE(HotkeyMatches(ctrlTab, 9, 0));
  EXPECT_FALSE(HotkeyMatches(ctrlTab, 9, kModCtrl | kModShift));  // an extra modifier is another key
  EXPECT_FALSE(HotkeyMatches(ctrlTab, 10, kModCtrl));
  EXPECT_FALSE(HotkeyMatches(HotkeySetting{}, 0x74, 0));          // never loaded
  EXPECT_FALSE(HotkeyMatches(HotkeySetting{0, 0}, 0, 0));         // switched off
  EXPECT_EQ(ModifierSet(true, true, true), 7);
  EXPECT_EQ(ModifierSet(false, true, false), kModShift);
}

TEST(KeyName, CoversRangesAndNamedKeys) {
  const std::pair<int, const char16_t*> cases[] = {
      {0x30, u"0"}, {0x39, u"9"},   {0x41, u"A"},      {0x5A, u"Z"},       {0x60, u"Num 0"},
      {0x69, u"Num 9"}, {0x70, u"F1"}, {0x79, u"F10"}, {0x7B, u"F12"},     {9, u"Tab"},
      {19, u"Pause Break"}, {46, u"Del"}, {110, u"Num Del"}, {145, u"Scroll Lock"},
      {192, u"`"},  {220, u"\\"},   {222, u"'"},       {0x3A, u""},        {0x7C, u""},
      {0, u""},     {255, u""},     {-1, u""},
  };
  for (const auto& [vk, name] : cases) EXPECT_EQ(GetKeyName(vk), u16(name)) << vk;
}

TEST(KeyName, NoNameIsLongerThanFifteenUnits) {
  for (int vk = 0; vk < 256; ++vk) EXPECT_LE(GetKeyName(vk).size(), 15u) << vk;
}

TEST(FormatHotkey, ShowsModifiersInFixedOrderThenTheName) {
  EXPECT_EQ(FormatHotkey(121, 0), u"F10");
  EXPECT_EQ(FormatHotkey(9, kModCtrl), u"Ctrl  +  Tab");
  EXPECT_EQ(FormatHotkey(65, kModAlt | kModShift | kModCtrl), u"Ctrl  +  Shift  +  Alt  +  A");
  EXPECT_EQ(FormatHotkey(0, kModCtrl), u"无");
  EXPECT_EQ(FormatHotkey(0x3A, kModCtrl), u"Ctrl  +  ");  // a code without a name
}

TEST(CapturableKey, TakesTheListedRangesAndNothingTheSystemOrDialogNeeds) {
  for (int vk : {0x70, 0x7A, 0x30, 0x39, 0x41, 0x5A, 0x21, 0x28, 0x2D, 0x14, 0xBA, 0xC0, 0xDB, 0xDE,
                 0x90, 0x60, 0x69, 0x6A, 0x6B, 0x6D, 0x6F}) {
    EXPECT_TRUE(IsCapturableKey(vk)) << vk;
  }
  // F12, Esc, Enter, Backspace, Delete, Pause, Scroll Lock, the Windows keys, the
  // modifiers, Tab (only the switch key takes it), and the neighbours of each range.
  for (int vk : {0x7B, 27, 13, 8, 46, 19, 145, 91, 92, 16, 17, 18, 9, 0x20, 0x29, 0x2C, 0x2F,
                 0x3A, 0x40, 0x5B, 0x5F, 0x6C, 0x7C, 0x13, 0x15, 0x8F, 0x91, 0xB9, 0xC1, 0xDA, 0xDF,
                 0, -1, 256}) {
    EXPECT_FALSE(IsCapturableKey(vk)) << vk;
  }
}

TEST(CapturableKey, EveryCapturableKeyHasANameSoItsTextIsComplete) {
  for (int vk = 0; vk < 256; ++vk) {
    if (IsCapturableKey(vk)) {
      EXPECT_FALSE(GetKeyName(vk).empty()) << vk;
    }
  }
}

TEST(HotkeyReload, TellsTheFirstTenHallWindowsOnly) {
  std::vector<TopWindowLabel> windows;
  std::vector<size_t> halls;
  for (size_t i = 0; i < 12; ++i) {
    windows.push_back({u"Vintro - Caldrevan ", u"#32770"});  // a longer title
    windows.push_back({u"Vintro - Caldrevan", u"VerevFrame"});  // another class
    windows.push_back({u"vintro - caldrevan", u"#32770"});  // another case
    halls.push_back(windows.size());
    windows.push_back({u"Vintro - Caldrevan", u"#32770"});
  }
  const std::vector<size_t> picked = PickReloadTargets(windows);
  EXPECT_EQ(picked, std::vector<size_t>(halls.begin(), halls.begin() + 10));
  EXPECT_TRUE(PickReloadTargets({{u"设置", u"#32770"}}).empty());
}

}  // namespace
}  // namespace verev::protocol
