/*
 * Checks the platform-independent muting decisions with tables of cases: when MuteGate admits a
 * repeated message, which steps each Windows major version takes, the mixer line order, how much
 * SilenceRegion zeroes, when a method-table slot is patched, and how SlotOriginals keeps its first
 * record and behaves when full. Each case builds its own gate or table, so no state carries over
 * between cases. The Win32 paths run separately, in sound_mute_wintest.cpp.
 */
#include "services/sound_mute.h"

#include <gtest/gtest.h>

#include <vector>

namespace verev::services {
namespace {

TEST(MuteGate, FirstMessageAppliesAndRepeatsCostNothing) {
  struct Case {
    const char* name;
    std::vector<uintptr_t> messages;
    std::vector<bool> applied;
  };
  // In the third case, 1 applies as the first message; 2 and 0xFFFFFFFF also mean mute, so they
  // repeat it and return false; 0 changes the state and applies; 7 changes it back and applies.
  const Case cases[] = {
      {"first says sound on", {0, 0, 0}, {true, false, false}},
      {"first says mute", {1, 1, 0, 0, 1}, {true, false, true, false, true}},
      {"any nonzero value is mute", {1, 2, 0xFFFFFFFF, 0, 7}, {true, false, false, true, true}},
  };
  for (const Case& c : cases) {
    // A fresh gate for each case, so that case's first message always applies, whatever it says.
    MuteGate gate;
    for (size_t i = 0; i < c.messages.size(); ++i)
      EXPECT_EQ(gate.Admit(c.messages[i]), c.applied[i]) << c.name << ", message " << i;
  }
}

TEST(ProcessMute, VistaAndLaterUseTheMixerEarlierVersionsTheInterception) {
  struct Case {
    uint32_t major;
    bool installed;
    MuteSteps steps;
  };
  // Below major version 6 the steps depend on whether the interception is already installed; from
  // 6 on only the mixer lines are set, whatever `installed` is.
  const Case cases[] = {
      {5, false, {false, true, true}},  // XP, first time: install, then set the flag
      {5, true, {false, false, true}},
      {4, false, {false, true, true}},
      {6, false, {true, false, false}},
      {6, true, {true, false, false}},
      {10, false, {true, false, false}},
  };
  for (const Case& c : cases) {
    const MuteSteps s = StepsForProcessMute(c.major, c.installed);
    EXPECT_EQ(s.setMixerLines, c.steps.setMixerLines) << c.major << " " << c.installed;
    EXPECT_EQ(s.installInterception, c.steps.installInterception) << c.major << " " << c.installed;
    EXPECT_EQ(s.setInterceptionFlag, c.steps.setInterceptionFlag) << c.major << " " << c.installed;
  }
}

// On an earlier version the interception goes in with the first message even when
// it says "sound on", so that a later mute acts without delay.
TEST(ProcessMute, InterceptionIsInstalledByTheFirstMessageWhateverItSays) {
  MuteGate gate;
  bool installed = false;
  int installs = 0;
  // Trace: the first 0 is admitted and installs; the second 0 is a repeat and is skipped; 1, 0 and
  // 1 are each admitted, and since installed is true they only set the flag, so installs ends at
  // 1.
  for (uintptr_t wParam : {0u, 0u, 1u, 0u, 1u}) {
    if (!gate.Admit(wParam)) continue;
    const MuteSteps s = StepsForProcessMute(5, installed);
    if (s.installInterception) {
      ++installs;
      installed = true;
    }
    // Checked after every admitted message, including the first one, which says "sound on".
    EXPECT_TRUE(installed) << "wParam " << wParam;
  }
  EXPECT_EQ(installs, 1);
}

TEST(ProcessMute, MixerSetsWaveOutputThenSpeakers) {
  ASSERT_EQ(kMixerMuteOrder.size(), 2u);
  // Wave output (0x1008) comes first and speakers (4) second.
  EXPECT_EQ(MixerComponentType(kMixerMuteOrder[0]), 0x1008u);
  EXPECT_EQ(MixerComponentType(kMixerMuteOrder[1]), 4u);
}

TEST(ProcessMute, SilenceZeroesExactlyTheRegion) {
  std::vector<uint8_t> buffer(16, 0x5A);
  SilenceRegion(buffer.data() + 4, 8);
  // Only bytes 4 to 11 become zero; the four bytes on each side keep 0x5A.
  const std::vector<uint8_t> expected{0x5A, 0x5A, 0x5A, 0x5A, 0, 0, 0, 0, 0, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A};
  EXPECT_EQ(buffer, expected);
  // Null data or zero bytes must leave the buffer untouched and must not fault, so the buffer is
  // compared again afterwards.
  SilenceRegion(nullptr, 0);     // DirectSound's unused second region
  SilenceRegion(nullptr, 4096);  // a header without data
  SilenceRegion(buffer.data(), 0);
  EXPECT_EQ(buffer, expected);
}

TEST(ProcessMute, SlotIsPatchedOnlyBehindASuccessfulCallWithAnObject) {
  constexpr uintptr_t kHook = 0x401000, kOriginal = 0x7C800000;
  struct Case {
    const char* name;
    bool succeeded, object;
    uintptr_t entry;
    bool patch;
  };
  const Case cases[] = {
      {"created", true, true, kOriginal, true},
      {"creation failed (no sound device)", false, false, kOriginal, false},
      {"failure code with an object", false, true, kOriginal, false},
      {"success without an object", true, false, kOriginal, false},
      {"table patched already", true, true, kHook, false},
  };
  // Only "created" patches: a failure, a missing object or a slot that already holds kHook each
  // prevent it.
  for (const Case& c : cases) EXPECT_EQ(ShouldPatchSlot(c.succeeded, c.object, c.entry, kHook), c.patch) << c.name;
}

TEST(ProcessMute, SlotOriginalsKeepOnePerTableAndTheFirstRecord) {
  // Slot 19 in two different method tables with 4-byte entries gives two distinct keys.
  constexpr uintptr_t kPrimaryUnlock = 0x10000 + 19 * 4, kSecondaryUnlock = 0x20000 + 19 * 4;
  constexpr uintptr_t kHook = 0x401000;
  SlotOriginals originals;
  EXPECT_FALSE(originals.Original(kPrimaryUnlock));
  EXPECT_TRUE(originals.Remember(kPrimaryUnlock, 0x7C801111));
  EXPECT_TRUE(originals.Remember(kSecondaryUnlock, 0x7C802222));
  // Remember answers true because the table has room, but the primary slot keeps 0x7C801111, as
  // the checks that follow show.
  EXPECT_TRUE(originals.Remember(kPrimaryUnlock, kHook));  // a late record read the hook: ignored
  EXPECT_EQ(originals.Original(kPrimaryUnlock), 0x7C801111u);
  EXPECT_EQ(originals.Original(kSecondaryUnlock), 0x7C802222u);
  EXPECT_FALSE(originals.Original(0x30000 + 19 * 4));
}

TEST(ProcessMute, FullSlotTableRefusesAndKeepsWhatItHas) {
  SlotOriginals originals;
  // Fills all kCapacity entries with distinct slots and originals 1 to 16.
  for (uintptr_t i = 0; i < SlotOriginals::kCapacity; ++i) ASSERT_TRUE(originals.Remember(0x1000 * (i + 1), i + 1));
  // Every further attempt is refused, and the entries recorded earlier stay readable and
  // unchanged.
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(originals.Remember(0xFFFF000, 99));
  EXPECT_FALSE(originals.Original(0xFFFF000));
  for (uintptr_t i = 0; i < SlotOriginals::kCapacity; ++i) EXPECT_EQ(originals.Original(0x1000 * (i + 1)), i + 1);
}

}  // namespace
}  // namespace verev::services
