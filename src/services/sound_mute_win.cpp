/*
 * Applies a process's mute state on Windows. SetProcessMute asks StepsForProcessMute what to do
 * for the stored major version, then either sets the mute control on mixer device 0's wave-output
 * and speakers lines, or installs a SoundInterception on its first call and sets that
 * interception's muted flag. MixerSetLineMute opens the mixer again on each call through
 * OpenMixer, which closes it on every return path.
 */
#include "services/sound_mute_win.h"

#include <mmsystem.h>

namespace verev::services {
namespace {

// Closes an open mixer however the steps end.
class OpenMixer {
 public:
  OpenMixer() {
    // Opens device 0 with no callback. On failure the handle is left null, so the object tests
    // false and the destructor closes nothing.
    if (mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) mixer_ = nullptr;
  }
  ~OpenMixer() {
    if (mixer_) mixerClose(mixer_);
  }
  OpenMixer(const OpenMixer&) = delete;
  OpenMixer& operator=(const OpenMixer&) = delete;

  HMIXEROBJ object() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }
  explicit operator bool() const { return mixer_ != nullptr; }

 private:
  HMIXER mixer_ = nullptr;
};

}  // namespace

bool MixerSetLineMute(MixerLine line, bool muted) {
  mixerGetNumDevs();
  const OpenMixer mixer;
  if (!mixer) return false;
  constexpr DWORD kByHandle = MIXER_OBJECTF_HMIXER;

  MIXERLINEW lineInfo{};
  lineInfo.cbStruct = sizeof lineInfo;
  // Finds the line by component type, using the opened handle rather than a device ID.
  lineInfo.dwComponentType = MixerComponentType(line);
  if (mixerGetLineInfoW(mixer.object(), &lineInfo, kByHandle | MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR)
    return false;

  MIXERCONTROLW control{};
  control.cbStruct = sizeof control;
  MIXERLINECONTROLSW controls{};
  controls.cbStruct = sizeof controls;
  controls.dwLineID = lineInfo.dwLineID;
  controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  // ONEBYTYPE fills the single MIXERCONTROLW with the line's mute control; its ID and item count
  // are what the details calls below use.
  if (mixerGetLineControlsW(mixer.object(), &controls, kByHandle | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
      MMSYSERR_NOERROR)
    return false;

  MIXERCONTROLDETAILS_BOOLEAN value{};
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.dwControlID = control.dwControlID;
  details.cChannels = 1;
  details.cMultipleItems = control.cMultipleItems;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  // The current value is read first, so that the same details structure can be written back with
  // only fValue changed.
  if (mixerGetControlDetailsW(mixer.object(), &details, kByHandle | MIXER_GETCONTROLDETAILSF_VALUE) !=
      MMSYSERR_NOERROR)
    return false;
  value.fValue = muted ? TRUE : FALSE;
  return mixerSetControlDetails(mixer.object(), &details, kByHandle | MIXER_SETCONTROLDETAILSF_VALUE) ==
         MMSYSERR_NOERROR;
}

uint32_t WindowsMajorVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // If the version cannot be read, 6 is returned, so the caller takes the mixer path.
  if (!GetVersionExW(&version)) return kMixerMajorVersion;
#pragma GCC diagnostic pop
  return version.dwMajorVersion;
}

ProcessMute::~ProcessMute() {
  interception_.reset();  // before the modules whose entries it patched
  modules_.reset();
}

void ProcessMute::SetProcessMute(bool muted) {
  // interceptionTried_ stands in as "installed", so a failed or partial install is never attempted
  // again.
  const MuteSteps steps = StepsForProcessMute(majorVersion_, interceptionTried_);
  if (steps.setMixerLines) {
    for (MixerLine line : kMixerMuteOrder) MixerSetLineMute(line, muted);
  }
  if (steps.installInterception) {
    // Tried once: entries that cannot be patched stay as they are.
    interceptionTried_ = true;
    // Targets given to the constructor are used as they are; otherwise the system modules are
    // loaded once and kept in modules_ for as long as the interception may forward to them.
    if (!targets_) {
      modules_ = std::make_unique<SystemAudioModules>();
      targets_ = modules_->targets();
    }
    interception_ = std::make_unique<SoundInterception>(*targets_);
  }
  // From version 6 on, interception_ stays null and this flag is never set.
  if (steps.setInterceptionFlag && interception_) interception_->SetMuted(muted);
  // Recorded whatever the results of the mixer calls were, since those results are not checked.
  applied_ = muted;
  ++appliedCount_;
}

}  // namespace verev::services
