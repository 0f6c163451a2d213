// Muting this process. The mixer path runs here with the version this runner
// sees; each interception scenario runs in a process of its own (sound_probe.exe)
// to which Wine reports Windows XP through the program's version setting.
#include "services/sound_mute_win.h"

#include <gtest/gtest.h>

#include <string>

#include "fw/handles_win.h"
#include "windriver.h"

namespace verev::services {
namespace {

TEST(MixerPath, WithoutAMixerBothLinesAnswerFalseAndNothingIsIntercepted) {
  // This Wine has no sound device: mixer device 0 does not open.
  EXPECT_FALSE(MixerSetLineMute(MixerLine::kWaveOut, true));
  EXPECT_FALSE(MixerSetLineMute(MixerLine::kSpeakers, true));
  ProcessMute mute(kMixerMajorVersion);
  mute.SetProcessMute(true);
  mute.SetProcessMute(false);
  EXPECT_EQ(mute.interception(), nullptr);
  EXPECT_EQ(mute.applied(), std::optional<bool>(false));
  EXPECT_EQ(mute.appliedCount(), 2u);
}

// Wine's per-program settings: the version it reports to sound_probe.exe.
class OlderWindowsForProbe {
 public:
  OlderWindowsForProbe() {
    HKEY key = nullptr;
    ok_ = RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
          ERROR_SUCCESS;
    const fw::UniqueRegKey owned(key);
    constexpr wchar_t kVersion[] = L"winxp";
    ok_ = ok_ && RegSetValueExW(key, L"Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(kVersion),
                                sizeof kVersion) == ERROR_SUCCESS;
  }
  ~OlderWindowsForProbe() { RegDeleteKeyW(HKEY_CURRENT_USER, kKey); }
  OlderWindowsForProbe(const OlderWindowsForProbe&) = delete;
  OlderWindowsForProbe& operator=(const OlderWindowsForProbe&) = delete;
  bool ok() const { return ok_; }

 private:
  static constexpr wchar_t kKey[] = L"Software\\Wine\\AppDefaults\\sound_probe.exe";
  bool ok_ = false;
};

class InterceptionPath : public ::testing::TestWithParam<const wchar_t*> {};

// What each scenario shows (see tests/programs/sound_probe.cpp):
//  wave, midi: a buffer handed over while muted reaches the function behind the
//    patched entry zeroed, one handed over after unmuting untouched, and the
//    function's own result comes back;
//  dsound: DirectSoundCreate's object gets CreateSoundBuffer replaced, its buffer
//    Unlock, and both Unlock regions arrive zeroed while muted;
//  system: winmm's and dsound's own entries are patched by SetProcessMute;
//  late: a DLL loaded after the interception is caught in its calls to winmm;
//  removal: the entries and method-table slots are put back and the originals run.
TEST_P(InterceptionPath, ScenarioHoldsInAProcessOfItsOwn) {
  const OlderWindowsForProbe older;
  ASSERT_TRUE(older.ok());
  std::optional<driver::Process> probe = driver::Process::Start(driver::BesideThisExe(L"sound_probe.exe"), GetParam());
  ASSERT_TRUE(probe);
  ASSERT_TRUE(probe->WaitForExit(20000));
  EXPECT_EQ(probe->ExitCode(), std::optional<DWORD>(0)) << "its output above says what failed";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, InterceptionPath,
                         ::testing::Values(L"wave", L"midi", L"dsound", L"system", L"late", L"removal"));

}  // namespace
}  // namespace verev::services
