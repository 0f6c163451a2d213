// The INI reader against real files written the way the settings dialog writes them.
#include "protocol/hotkey_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace verev::protocol {
namespace {

// Each test gets an INI file in the temp folder, named by process id so that concurrent test
// processes do not share one.
class HotkeyIniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    ini_ = std::wstring(folder) + L"verev_hotkey_" + std::to_wstring(GetCurrentProcessId()) + L".ini";
    // A file left over from an earlier run would put stored values in place of the defaults.
    DeleteFileW(ini_.c_str());
  }
  void TearDown() override { DeleteFileW(ini_.c_str()); }

  void Write(const wchar_t* key, const wchar_t* value) {
    // The section name must match kHotkeySection, or LoadHotkey would see only defaults.
    ASSERT_TRUE(WritePrivateProfileStringW(L"EfVintro", key, value, ini_.c_str()));
  }

  std::wstring ini_;
};

// With no file, GetPrivateProfileStringW returns each slot's default text.
TEST_F(HotkeyIniTest, MissingFileGivesTheDefaults) {
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kBossKeySlot), (HotkeySetting{121, 0}));
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kSwitchKeySlot), (HotkeySetting{9, kModCtrl}));
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kSoundKeySlot), (HotkeySetting{81, kModCtrl}));
}

TEST_F(HotkeyIniTest, StoredValuesWinAndEachSlotReadsItsOwnKey) {
  Write(L"ShortKey", L"0,116");
  Write(L"SndKey", L"6,65");
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kBossKeySlot), (HotkeySetting{116, 0}));
  // A slot with no stored value keeps its default even though the file exists.
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kSwitchKeySlot), (HotkeySetting{9, kModCtrl}));  // still the default
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kSoundKeySlot), (HotkeySetting{65, 6}));
}

TEST_F(HotkeyIniTest, ValueWithoutCommaOrTooLongIsReadThroughTheBuffer) {
  Write(L"ShortKey", L"2");
  // 30 zeros and "2,81" make 34 units. The 31 that fit are the zeros and "2", which read as
  // modifiers 2 with no key.
  Write(L"AltWndKey", (std::wstring(30, L'0') + L"2,81").c_str());
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kBossKeySlot), (HotkeySetting{0, 2}));
  EXPECT_EQ(LoadHotkey(ini_.c_str(), kSwitchKeySlot), (HotkeySetting{0, 2}));  // the comma was cut off
}

}  // namespace
}  // namespace verev::protocol
