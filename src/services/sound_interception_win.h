// The interception of a process's audio output, for Windows versions before 6 where
// there is no per-process mixer: every buffer handed to waveOutWrite, midiStreamOut
// or a DirectSound buffer's Unlock is overwritten with zeros while muted.
//
// The functions' entries themselves are patched (entry_patch_win.h), not the import
// tables of the modules that call them: the browser's plug-ins are loaded long after
// the interception is installed and may find the functions by GetProcAddress, and a
// patched entry catches every caller without watching the loader.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "fw/handles_win.h"
#include "services/entry_patch_win.h"
#include "services/sound_mute.h"

namespace verev::services {

// Entry addresses to intercept; 0 leaves that one alone.
struct SoundTargets {
  uint32_t waveOutWrite = 0;
  uint32_t midiStreamOut = 0;
  uint32_t directSoundCreate = 0;
};

// The system's winmm.dll and dsound.dll, loaded from the system folder by full path
// (never from the program's folder, which standard users can write to) and kept
// loaded while their entries are patched.
class SystemAudioModules {
 public:
  SystemAudioModules();
  SoundTargets targets() const { return targets_; }

 private:
  fw::UniqueModule winmm_;
  fw::UniqueModule dsound_;
  SoundTargets targets_;
};

class SoundInterception {
 public:
  // Patches the given entries; those that cannot be patched are left alone.
  explicit SoundInterception(const SoundTargets& targets);
  // Puts every entry and method-table slot back.
  ~SoundInterception();
  SoundInterception(const SoundInterception&) = delete;
  SoundInterception& operator=(const SoundInterception&) = delete;

  // Read by the hooks on whatever thread plays audio; a change applies from the
  // next buffer handed over.
  void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
  bool muted() const { return muted_.load(std::memory_order_relaxed); }

  bool catchesWaveOut() const { return waveOutWrite_ != nullptr; }
  bool catchesMidiStream() const { return midiStreamOut_ != nullptr; }
  bool catchesDirectSound() const { return directSoundCreate_ != nullptr; }

 private:
  struct Hooks;

  // Builds a thunk that calls `hook` (thiscall) with this object as context.
  uint32_t Thunk(const void* hook);
  // Patches `entry`; `original` receives where the function as it was is called.
  std::unique_ptr<EntryPatch> Patch(uint32_t entry, const void* hook, uint32_t& original);
  // Replaces slot `slot` of `object`'s method table with `replacement` unless done.
  void PatchSlot(void* object, size_t slot, uint32_t replacement, bool callSucceeded);
  // The original method behind a patched slot of `object`'s method table.
  uintptr_t OriginalMethod(void* object, size_t slot) const;

  // Declared first: the thunks and trampolines must outlive every patch.
  CodeBlock code_;
  std::atomic<bool> muted_{false};
  SlotOriginals slotOriginals_;
  uint32_t createSoundBufferThunk_ = 0;
  uint32_t unlockThunk_ = 0;
  // The originals as the hooks call them: kept apart from the patches, which
  // removal destroys while a hook may still be on its way to its original.
  uint32_t waveOutWriteOriginal_ = 0;
  uint32_t midiStreamOutOriginal_ = 0;
  uint32_t directSoundCreateOriginal_ = 0;
  std::unique_ptr<EntryPatch> waveOutWrite_;
  std::unique_ptr<EntryPatch> midiStreamOut_;
  std::unique_ptr<EntryPatch> directSoundCreate_;
};

}  // namespace verev::services
