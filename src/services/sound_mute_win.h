// Muting the audio output of this process: through the process's view of mixer
// device 0 on Windows 6 and later, through the interception of its audio calls
// before (sound_interception_win.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "services/sound_interception_win.h"
#include "services/sound_mute.h"

namespace verev::services {

// Sets the mute control of one line of mixer device 0. False, silently, when there
// is no mixer, no such line or no mute control on it.
bool MixerSetLineMute(MixerLine line, bool muted);

// The major version the system reports to this process.
uint32_t WindowsMajorVersion();

// Owned by a game process for its whole life; an interception it installed is
// removed when it goes, at the end of the process.
class ProcessMute {
 public:
  explicit ProcessMute(uint32_t majorVersion = WindowsMajorVersion()) : majorVersion_(majorVersion) {}
  // Intercepts the given entries instead of the system's (for stand-ins in tests).
  ProcessMute(uint32_t majorVersion, const SoundTargets& targets) : majorVersion_(majorVersion), targets_(targets) {}
  ~ProcessMute();
  ProcessMute(const ProcessMute&) = delete;
  ProcessMute& operator=(const ProcessMute&) = delete;

  void SetProcessMute(bool muted);

  // The state given last and how often one was given: what this process applied.
  std::optional<bool> applied() const { return applied_; }
  unsigned appliedCount() const { return appliedCount_; }
  // Null on Windows 6 and later, and before the first state.
  const SoundInterception* interception() const { return interception_.get(); }

 private:
  uint32_t majorVersion_;
  std::optional<SoundTargets> targets_;
  bool interceptionTried_ = false;
  std::unique_ptr<SystemAudioModules> modules_;
  std::unique_ptr<SoundInterception> interception_;
  std::optional<bool> applied_;
  unsigned appliedCount_ = 0;
};

}  // namespace verev::services
