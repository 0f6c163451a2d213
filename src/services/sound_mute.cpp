/*
 * Platform-free rules behind muting. A gate passes only changes of the mute request, and the
 * Windows major version chooses between mixer lines and interception. A small lock-free table of
 * replaced method-table slots is shared between the patching code and hooks running on audio
 * threads.
 */
#include "services/sound_mute.h"

#include <algorithm>
#include <cstring>

namespace verev::services {

// Any non-zero wParam means muted; two mute requests in a row admit only the first.
bool MuteGate::Admit(uintptr_t wParam) {
  const bool muted = wParam != 0;
  if (applied_ == muted) return false;
  applied_ = muted;
  return true;
}

MuteSteps StepsForProcessMute(uint32_t majorVersion, bool interceptionInstalled) {
  MuteSteps steps;
  if (majorVersion >= kMixerMajorVersion) {
    steps.setMixerLines = true;
  } else {
    steps.installInterception = !interceptionInstalled;
    steps.setInterceptionFlag = true;
  }
  return steps;
}

uint32_t MixerComponentType(MixerLine line) { return line == MixerLine::kWaveOut ? 0x1008u : 4u; }

void SilenceRegion(void* data, size_t bytes) {
  if (data && bytes) std::memset(data, 0, bytes);
}

bool ShouldPatchSlot(bool callSucceeded, bool objectPresent, uintptr_t slotEntry, uintptr_t replacement) {
  return callSucceeded && objectPresent && slotEntry != replacement;
}

// A slot already recorded returns true without a second entry. The entry becomes visible to
// Original only when ready is released, after slot and original are written.
bool SlotOriginals::Remember(uintptr_t slot, uintptr_t original) {
  if (Original(slot)) return true;
  // Reserve an entry without ever counting past the capacity, so a full table
  // stays full instead of wrapping onto entries that readers use.
  size_t index = reserved_.load();
  do {
    if (index >= kCapacity) return false;
  } while (!reserved_.compare_exchange_weak(index, index + 1));
  Entry& e = entries_[index];
  e.slot = slot;
  e.original = original;
  e.ready.store(true, std::memory_order_release);
  return true;
}

std::optional<uintptr_t> SlotOriginals::Original(uintptr_t slot) const {
  // Entries reserved but not yet ready are skipped, so a reader never sees a half-written entry.
  const size_t count = std::min(reserved_.load(std::memory_order_acquire), kCapacity);
  for (size_t i = 0; i < count; ++i) {
    const Entry& e = entries_[i];
    if (e.ready.load(std::memory_order_acquire) && e.slot == slot) return e.original;
  }
  return std::nullopt;
}

}  // namespace verev::services
