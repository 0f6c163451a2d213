// What muting a game process decides without touching the system: when a mute
// message from the hall is applied, which means silences the process on which
// Windows version, and the bookkeeping the audio interception needs on the
// versions before 6.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace verev::services {

// The hall repeats its mute state every 400 ms; a process applies it only when it
// differs from what it applied last, and always applies the first one it gets
// (even "sound on"), since nothing is known of the system's state before.
// Any nonzero wParam means "mute": a stray value still names one of the two states.
class MuteGate {
 public:
  // True when the state must be applied now; `muted` is then wParam != 0.
  bool Admit(uintptr_t wParam);

 private:
  std::optional<bool> applied_;
};

// Vista (major version 6) and later mute through the process's view of mixer
// device 0; earlier versions intercept the process's audio output calls.
inline constexpr uint32_t kMixerMajorVersion = 6;

struct MuteSteps {
  bool setMixerLines = false;        // kMixerMuteOrder, both with the new state
  bool installInterception = false;  // before the flag is set; once per process, whatever the state
  bool setInterceptionFlag = false;
};

MuteSteps StepsForProcessMute(uint32_t majorVersion, bool interceptionInstalled);

// The mixer lines whose mute control is set, by line selector.
enum class MixerLine : uint32_t { kSpeakers = 0, kWaveOut = 1 };
inline constexpr std::array<MixerLine, 2> kMixerMuteOrder = {MixerLine::kWaveOut, MixerLine::kSpeakers};

// MIXERLINE_COMPONENTTYPE_DST_SPEAKERS (4) and MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT (0x1008).
uint32_t MixerComponentType(MixerLine line);

// Overwrites an audio region with zeros; a region without data (null, or no
// bytes, as DirectSound's second region usually is) is left alone.
void SilenceRegion(void* data, size_t bytes);

// The method-table slots in which DirectSound methods are replaced.
inline constexpr size_t kCreateSoundBufferSlot = 3;  // IDirectSound
inline constexpr size_t kUnlockSlot = 19;            // IDirectSoundBuffer

// A slot is replaced only behind a call that succeeded and gave an object, and only
// while it does not hold the replacement already. Objects of different classes
// (a primary and a secondary sound buffer) have different method tables, so each
// table is patched when its first object appears, not only the very first one.
bool ShouldPatchSlot(bool callSucceeded, bool objectPresent, uintptr_t slotEntry, uintptr_t replacement);

// The original entries of the patched slots, looked up by the slot's address when a
// replacement forwards a call. Written by whichever thread creates an object, read
// by the audio threads without locking: an entry becomes visible only once complete.
class SlotOriginals {
 public:
  static constexpr size_t kCapacity = 16;

  // Records the slot's original entry. A slot recorded before keeps its first
  // original (a later record may have read the replacement). False when full.
  bool Remember(uintptr_t slot, uintptr_t original);
  std::optional<uintptr_t> Original(uintptr_t slot) const;
  // Calls visit(slot, original) for every complete entry.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    const size_t count = reserved_.load(std::memory_order_acquire);
    for (size_t i = 0; i < count && i < kCapacity; ++i)
      if (entries_[i].ready.load(std::memory_order_acquire)) visit(entries_[i].slot, entries_[i].original);
  }

 private:
  struct Entry {
    std::atomic<bool> ready{false};
    uintptr_t slot = 0;
    uintptr_t original = 0;
  };
  std::array<Entry, kCapacity> entries_;
  std::atomic<size_t> reserved_{0};
};

}  // namespace verev::services
