/*
 * Unit tests for the platform-free hotkey rules the dialog relies on. CaptureKey turns a pressed
 * key and the held modifiers into an edit's text and its kept main key, and CaptureLooksAt and
 * IsSwallowedKey pick which key messages reach capture. SettingFromText and DecideSave turn each
 * edit's text, kept key and saved value into INI writes or a refusal, and SlotOf names each edit's
 * INI key. Several save tests feed CaptureKey's result straight into DecideSave, as the dialog's
 * OnOK does, so the two steps are checked together.
 */
#include "hall/hotkey_settings_dialog.h"

#include <gtest/gtest.h>

namespace verev::hall {
namespace {

// Short aliases keep the rows of the case tables on one line each.
constexpr HotkeyEdit kBoss = HotkeyEdit::kBoss;
constexpr HotkeyEdit kSwitch = HotkeyEdit::kSwitch;
constexpr HotkeyEdit kSound = HotkeyEdit::kSound;

// Gives failure messages a readable edit name; "?" is reached only for a value outside the three
// enumerators.
const char* Name(HotkeyEdit edit) {
  switch (edit) {
    case HotkeyEdit::kBoss: return "boss";
    case HotkeyEdit::kSwitch: return "switch";
    case HotkeyEdit::kSound: return "sound";
  }
  return "?";
}

// storedBefore is the main key the edit kept before the press. storedAfter shows whether capture
// took the new key or kept the old one; for example, Backspace in the boss edit leaves 121 in
// place.
struct CaptureCase {
  HotkeyEdit edit;
  int vk;
  int held;
  int storedBefore;
  const char16_t* text;
  int storedAfter;
};

TEST(HotkeyCapture, EachEditShowsAndKeepsWhatItsKeyMeans) {
  const CaptureCase cases[] = {
      // Keys that switch a hotkey off show "无" and leave the captured key alone.
      {kBoss, kVkBack, 0, 121, u"无", 121},
      {kBoss, kVkBack, protocol::kModCtrl, 121, u"无", 121},
      {kSwitch, kVkDelete, 0, 9, u"无", 9},
      {kSound, kVkLWin, 0, 81, u"无", 81},
      {kSound, kVkRWin, protocol::kModShift, 81, u"无", 81},
      {kBoss, kVkF12, 0, 121, u"无", 121},
      {kSound, kVkF12, 0, 81, u"无", 81},
      // F12 means nothing in the switch edit: only the held modifiers show.
      {kSwitch, kVkF12, 0, 9, u"", 9},
      {kSwitch, kVkF12, protocol::kModCtrl, 9, u"Ctrl  +  ", 9},
      // Captured keys, modifiers always in the order Ctrl, Shift, Alt.
      {kSound, 'A', protocol::kModCtrl, 81, u"Ctrl  +  A", 'A'},
      {kBoss, 0x74, 0, 121, u"F5", 0x74},
      {kBoss, 0x74, protocol::kModAlt | protocol::kModShift | protocol::kModCtrl, 121, u"Ctrl  +  Shift  +  Alt  +  F5", 0x74},
      {kSwitch, 0x6A, protocol::kModShift, 9, u"Shift  +  Num *", 0x6A},
      {kSound, 0xC0, 0, 81, u"`", 0xC0},
      {kBoss, kVkF10, protocol::kModAlt, 121, u"Alt  +  F10", kVkF10},
      // Tab is a main key of the switch edit only.
      {kSwitch, kVkTab, protocol::kModCtrl, 'Q', u"Ctrl  +  Tab", kVkTab},
      {kBoss, kVkTab, protocol::kModCtrl, 121, u"Ctrl  +  ", 121},
      {kSound, kVkTab, 0, 81, u"", 81},
      // A modifier alone, or a key that is never stored, shows the modifiers only.
      {kBoss, 17, protocol::kModCtrl, 121, u"Ctrl  +  ", 121},
      {kSound, kVkAlt, protocol::kModAlt, 81, u"Alt  +  ", 81},
      {kBoss, 19, protocol::kModCtrl | protocol::kModShift, 0x41, u"Ctrl  +  Shift  +  ", 0x41},  // Pause
      {kSwitch, 0x6C, 0, 9, u"", 9},  // the keypad separator
  };
  for (const CaptureCase& c : cases) {
    // Each row starts from its own storedBefore, so the rows do not depend on one another or on
    // their order.
    const CaptureResult r = CaptureKey(c.edit, c.vk, c.held, c.storedBefore);
    // The streamed edit name, key and modifiers identify the failing row.
    EXPECT_EQ(r.text, u16(c.text)) << Name(c.edit) << " vk " << c.vk << " held " << c.held;
    EXPECT_EQ(r.storedVk, c.storedAfter) << Name(c.edit) << " vk " << c.vk << " held " << c.held;
  }
}

// The first argument is true for a WM_SYSKEYDOWN, as the dialog's PreTranslateMessage passes it.
// Esc and Enter are swallowed so that in an edit they neither cancel nor confirm.
TEST(HotkeyCapture, OnlyKeyDownsAndOfSystemKeysOnlyF10AndAltAreLookedAt) {
  EXPECT_TRUE(CaptureLooksAt(false, 'A'));
  EXPECT_TRUE(CaptureLooksAt(false, kVkTab));
  EXPECT_TRUE(CaptureLooksAt(true, kVkF10));
  EXPECT_TRUE(CaptureLooksAt(true, kVkAlt));
  EXPECT_FALSE(CaptureLooksAt(true, 'A'));  // Alt + letter stays the system's
  EXPECT_FALSE(CaptureLooksAt(true, 0x74));
  for (int vk : {kVkEsc, kVkEnter}) EXPECT_TRUE(IsSwallowedKey(vk)) << vk;
  for (int vk : {kVkBack, kVkTab, int{'A'}, kVkF10}) EXPECT_FALSE(IsSwallowedKey(vk)) << vk;
}

// A setting of nullopt means the edit is left as stored and nothing is written for it.
struct TextCase {
  const char16_t* text;
  int storedVk;
  std::optional<protocol::HotkeySetting> setting;
};

TEST(HotkeySave, EachTextBecomesAValueOrIsLeftUnsaved) {
  const TextCase cases[] = {
      {u"", 65, std::nullopt},
      {u"Ctrl  +  ", 65, std::nullopt},           // a modifier pressed alone
      {u"Alt  +  ", 65, std::nullopt},
      {u"无", 121, protocol::HotkeySetting{0, 0}},           // switched off
      {u"F10", 121, protocol::HotkeySetting{121, 0}},
      {u"Ctrl  +  A", 65, protocol::HotkeySetting{65, protocol::kModCtrl}},
      {u"Ctrl  +  Shift  +  Alt  +  F5", 0x74, protocol::HotkeySetting{0x74, 7}},
      {u"Alt  +  F10", 121, protocol::HotkeySetting{121, protocol::kModAlt}},
      {u"Shift  +  Num *", 0x6A, protocol::HotkeySetting{0x6A, protocol::kModShift}},
  };
  for (const TextCase& c : cases) {
    // The text supplies the modifiers and storedVk supplies the main key. "Ctrl  +  A" with 65
    // gives {65, kModCtrl}, and text that ends in "+  " gives nullopt. "无" gives {0, 0} whatever
    // key is kept, so 121 there is ignored.
    EXPECT_EQ(SettingFromText(c.text, c.storedVk), c.setting) << ToUtf8(c.text);
  }
}

// Fields in order: the edit's text, its kept main key, and the value currently saved in the file
// for its slot.
HotkeyEditState State(const char16_t* text, int storedVk, protocol::HotkeySetting saved) {
  return HotkeyEditState{text, storedVk, saved};
}

// The three values the dialog shows when nothing is stored; the save tests use them as what each
// slot already holds.
const protocol::HotkeySetting kF10{121, 0};
const protocol::HotkeySetting kCtrlTab{9, protocol::kModCtrl};
const protocol::HotkeySetting kCtrlQ{81, protocol::kModCtrl};

TEST(HotkeySave, UnchangedDefaultsAreWrittenBackAsTheyWere) {
  const SaveDecision d = DecideSave(
      {State(u"F10", 121, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"Ctrl  +  Q", 81, kCtrlQ)});
  ASSERT_FALSE(d.conflict);
  // FormatHotkeyValue writes "modifiers,vk". Ctrl shows as 2, so Ctrl + Tab is "2,9" and plain F10
  // is "0,121".
  EXPECT_EQ(protocol::FormatHotkeyValue(*d.writes[0]), u"0,121");
  EXPECT_EQ(protocol::FormatHotkeyValue(*d.writes[1]), u"2,9");
  EXPECT_EQ(protocol::FormatHotkeyValue(*d.writes[2]), u"2,81");
}

TEST(HotkeySave, BackspaceInTheBossEditSwitchesTheBossKeyOff) {
  const CaptureResult boss = CaptureKey(kBoss, kVkBack, 0, 121);
  const SaveDecision d = DecideSave({State(boss.text.c_str(), boss.storedVk, kF10),
                                     State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"Ctrl  +  Q", 81, kCtrlQ)});
  ASSERT_FALSE(d.conflict);
  EXPECT_EQ(protocol::FormatHotkeyValue(*d.writes[0]), u"0,0");
}

TEST(HotkeySave, CtrlAInTheSoundEditIsWrittenAsTwoSixtyFive) {
  const CaptureResult sound = CaptureKey(kSound, 'A', protocol::kModCtrl, 81);
  const SaveDecision d = DecideSave({State(u"F10", 121, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab),
                                     State(sound.text.c_str(), sound.storedVk, kCtrlQ)});
  ASSERT_FALSE(d.conflict);
  EXPECT_EQ(protocol::FormatHotkeyValue(*d.writes[2]), u"2,65");
}

TEST(HotkeySave, AnIncompleteEditIsLeftAsStoredWhileTheOthersAreSaved) {
  const SaveDecision d = DecideSave(
      {State(u"F5", 0x74, kF10), State(u"Alt  +  ", 9, kCtrlTab), State(u"Ctrl  +  Q", 81, kCtrlQ)});
  ASSERT_FALSE(d.conflict);
  // Boss gives F5 with no modifiers. The switch edit's "Alt  +  " names no main key, so writes[1]
  // stays empty and its stored Ctrl + Tab survives.
  EXPECT_EQ(d.writes[0], (protocol::HotkeySetting{0x74, 0}));
  EXPECT_EQ(d.writes[1], std::nullopt);
  EXPECT_EQ(d.writes[2], kCtrlQ);
}

// why is streamed on failure so a failing row names itself.
struct ConflictCase {
  const char* why;
  std::array<HotkeyEditState, kHotkeyEditCount> edits;
  bool conflict;
};

TEST(HotkeySave, EqualTextsAndEqualResultingKeysAreRefusedWithNothingWritten) {
  // An incomplete edit counts as the value it keeps. In row four, Ctrl + Q in the boss edit
  // clashes with the sound edit's saved Ctrl + Q. Two "无" texts clash because the texts match. An
  // incomplete edit keeping {0, 0} beside one "无" does not clash. The last row shows that
  // modifiers take part in the comparison.
  const ConflictCase cases[] = {
      {"two keys switched off at once",
       {State(u"无", 121, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"无", 81, kCtrlQ)}, true},
      {"the same combination twice",
       {State(u"Ctrl  +  Q", 81, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"Ctrl  +  Q", 81, kCtrlQ)},
       true},
      {"the same incomplete text twice",
       {State(u"F10", 121, kF10), State(u"Ctrl  +  ", 9, kCtrlTab), State(u"Ctrl  +  ", 81, kCtrlQ)}, true},
      {"a new key equal to the one an incomplete edit keeps",
       {State(u"Ctrl  +  Q", 81, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"Alt  +  ", 81, kCtrlQ)},
       true},
      {"an incomplete edit keeping a key another edit gives up",
       {State(u"Ctrl  +  ", 121, kCtrlQ), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"F8", 0x77, kCtrlQ)},
       false},
      {"an incomplete edit keeping a switched-off key beside another one switched off",
       {State(u"Alt  +  ", 121, protocol::HotkeySetting{0, 0}), State(u"Ctrl  +  Tab", 9, kCtrlTab),
        State(u"无", 81, kCtrlQ)},
       false},
      {"the same main key with other modifiers",
       {State(u"Q", 81, kF10), State(u"Ctrl  +  Tab", 9, kCtrlTab), State(u"Ctrl  +  Q", 81, kCtrlQ)}, false},
  };
  for (const ConflictCase& c : cases) {
    const SaveDecision d = DecideSave(c.edits);
    EXPECT_EQ(d.conflict, c.conflict) << c.why;
    // A refusal empties every write, so OnOK leaves the file untouched.
    if (d.conflict) {
      for (const auto& write : d.writes) EXPECT_EQ(write, std::nullopt) << c.why;
    }
  }
}

TEST(HotkeySave, EditsMapToTheirIniKeysAndTheRefusalIsWorded) {
  // The INI key names OnOK writes through SlotOf; the next line checks the text shown in the
  // refusal box.
  EXPECT_EQ(u16(SlotOf(kBoss).iniKey), u"ShortKey");
  EXPECT_EQ(u16(SlotOf(kSwitch).iniKey), u"AltWndKey");
  EXPECT_EQ(u16(SlotOf(kSound).iniKey), u"SndKey");
  EXPECT_EQ(u16(kHotkeyConflictText), u"热键冲突，请重新设置不同热键值");
}

}  // namespace
}  // namespace verev::hall
