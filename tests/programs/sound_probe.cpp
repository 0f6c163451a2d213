// sound_probe.exe SCENARIO: one scenario of the sound interception in a process of
// its own, run by src/services/sound_mute_wintest.cpp with Wine told to report an
// older Windows version to this program, so that muting intercepts the process's
// audio calls. Prints what failed; exit status 0 when every check held.
//
// Scenarios: wave, midi, dsound (stand-ins from audio_stand_in.dll behind the
// patched entries record what reaches them), system (winmm's and dsound's own
// entries), late (a DLL loaded after the interception calls winmm), removal.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "services/sound_mute_win.h"

namespace {

using verev::services::ProcessMute;
using verev::services::SoundTargets;
using WaveOutWriteFn = MMRESULT(WINAPI*)(HWAVEOUT, LPWAVEHDR, UINT);
using MidiStreamOutFn = MMRESULT(WINAPI*)(HMIDISTRM, LPMIDIHDR, UINT);
using DirectSoundCreateFn = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
using RecordFn = int(WINAPI*)(int, unsigned char*, int*);

// The byte each test buffer is filled with before a write; a muted write is expected to arrive as
// all zeros instead.
constexpr unsigned char kSound = 0x55;
constexpr DWORD kBytes = 32;
// Handles no device handed out; the calls only show what reaches the entry and what it answers.
const auto kBogusWave = reinterpret_cast<HWAVEOUT>(0x7F3);
const auto kBogusStream = reinterpret_cast<HMIDISTRM>(0x7F5);

// Looks an export up by name and casts it to the function type; a null module gives null without
// calling GetProcAddress.
template <typename Fn>
Fn Proc(HMODULE module, const char* name) {
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

bool g_failed = false;
// Prints the failed condition with its line and marks the run failed but goes on, so one run
// reports every failed check; do/while(0) keeps the macro a single statement.
#define CHECK(condition)                                                  \
  do {                                                                    \
    if (!(condition)) {                                                   \
      std::printf("FAIL line %d: %s\n", __LINE__, #condition);            \
      g_failed = true;                                                    \
    }                                                                     \
  } while (0)

// Keeps the low 32 bits of the pointer, the width SoundTargets takes; in a 32-bit process that is
// the whole address.
template <typename T>
uint32_t Address(T p) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

bool AllEqual(const unsigned char* data, size_t size, unsigned char value) {
  for (size_t i = 0; i < size; ++i)
    if (data[i] != value) return false;
  return true;
}

struct Seen {
  int calls = 0;
  std::vector<unsigned char> bytes;
  bool All(unsigned char value) const { return !bytes.empty() && AllEqual(bytes.data(), bytes.size(), value); }
};

// Holds audio_stand_in.dll loaded for the object's lifetime; each accessor looks its export up
// again on every call and gives null if the DLL did not load.
class StandIns {
 public:
  StandIns() : dll_(LoadLibraryW(L"audio_stand_in.dll")) {}
  ~StandIns() {
    if (dll_) FreeLibrary(dll_);
  }
  // True only when all four exports resolve; each scenario returns after a failed ok(), so it
  // never calls through a null pointer.
  bool ok() const { return waveOut() && midi() && create() && record(); }
  WaveOutWriteFn waveOut() const { return Proc<WaveOutWriteFn>(dll_, "StandInWaveOutWrite"); }
  MidiStreamOutFn midi() const { return Proc<MidiStreamOutFn>(dll_, "StandInMidiStreamOut"); }
  DirectSoundCreateFn create() const { return Proc<DirectSoundCreateFn>(dll_, "StandInDirectSoundCreate"); }
  SoundTargets targets() const { return {Address(waveOut()), Address(midi()), Address(create())}; }
  // StandInRecord copies the last buffer the chosen entry saw (0 wave, 1 MIDI, 2 DirectSound
  // below) into a 64-byte array, sets its length and returns that entry's call count.
  Seen Last(int which) const {
    unsigned char data[64] = {};
    int bytes = 0;
    Seen seen;
    seen.calls = record()(which, data, &bytes);
    seen.bytes.assign(data, data + bytes);
    return seen;
  }

 private:
  RecordFn record() const { return Proc<RecordFn>(dll_, "StandInRecord"); }
  HMODULE dll_;
};

uint32_t Major() { return verev::services::WindowsMajorVersion(); }

void Wave() {
  StandIns standIns;
  CHECK(standIns.ok());
  if (!standIns.ok()) return;
  ProcessMute mute(Major(), standIns.targets());
  mute.SetProcessMute(true);
  CHECK(mute.interception() && mute.interception()->catchesWaveOut());
  unsigned char data[kBytes];
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(data);
  header.dwBufferLength = kBytes;
  std::memset(data, kSound, kBytes);
  CHECK(standIns.waveOut()(kBogusWave, &header, sizeof header) == 0x5A);
  Seen seen = standIns.Last(0);
  // The first call saw 32 bytes, all zero, though the buffer was filled with kSound: the muted
  // write cleared them before they reached the entry.
  CHECK(seen.calls == 1 && seen.bytes.size() == kBytes && seen.All(0));
  mute.SetProcessMute(false);
  // Refilled because the muted call zeroed the caller's own buffer, as System checks directly.
  std::memset(data, kSound, kBytes);
  CHECK(standIns.waveOut()(kBogusWave, &header, sizeof header) == 0x5A);
  seen = standIns.Last(0);
  CHECK(seen.calls == 2 && seen.All(kSound));
}

// Same as Wave through the MIDI stream entry, record slot 1, expected answer 0x5B.
void Midi() {
  StandIns standIns;
  CHECK(standIns.ok());
  if (!standIns.ok()) return;
  ProcessMute mute(Major(), standIns.targets());
  mute.SetProcessMute(true);
  CHECK(mute.interception() && mute.interception()->catchesMidiStream());
  unsigned char data[kBytes];
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(data);
  header.dwBufferLength = kBytes;
  std::memset(data, kSound, kBytes);
  CHECK(standIns.midi()(kBogusStream, &header, sizeof header) == 0x5B);
  Seen seen = standIns.Last(1);
  CHECK(seen.calls == 1 && seen.bytes.size() == kBytes && seen.All(0));
  mute.SetProcessMute(false);
  std::memset(data, kSound, kBytes);
  CHECK(standIns.midi()(kBogusStream, &header, sizeof header) == 0x5B);
  seen = standIns.Last(1);
  CHECK(seen.calls == 2 && seen.All(kSound));
}

// Locks the buffer, fills both regions with `value` and unlocks; the Unlock result.
HRESULT WriteBuffer(IDirectSoundBuffer* buffer, unsigned char value) {
  void* first = nullptr;
  void* second = nullptr;
  DWORD firstBytes = 0;
  DWORD secondBytes = 0;
  if (FAILED(buffer->Lock(0, kBytes, &first, &firstBytes, &second, &secondBytes, 0))) return E_FAIL;
  std::memset(first, value, firstBytes);
  if (second) std::memset(second, value, secondBytes);
  return buffer->Unlock(first, firstBytes, second, secondBytes);
}

void DirectSound() {
  StandIns standIns;
  CHECK(standIns.ok());
  if (!standIns.ok()) return;
  ProcessMute mute(Major(), standIns.targets());
  mute.SetProcessMute(true);
  CHECK(mute.interception() && mute.interception()->catchesDirectSound());
  IDirectSound* sound = nullptr;
  CHECK(standIns.create()(nullptr, &sound, nullptr) == DS_OK && sound);
  if (!sound) return;
  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  IDirectSoundBuffer* buffer = nullptr;
  CHECK(sound->CreateSoundBuffer(&description, &buffer, nullptr) == DS_OK && buffer);
  if (!buffer) return;
  CHECK(WriteBuffer(buffer, kSound) == 0x0D5B0019);
  Seen seen = standIns.Last(2);
  CHECK(seen.calls == 1 && seen.bytes.size() == kBytes && seen.All(0));
  mute.SetProcessMute(false);
  CHECK(WriteBuffer(buffer, kSound) == 0x0D5B0019);
  seen = standIns.Last(2);
  CHECK(seen.calls == 2 && seen.All(kSound));
}

// A real DirectSound buffer where this Wine has a device: written while muted, it
// reads back silent.
void RealDirectSound(HMODULE dsound) {
  const auto create = Proc<DirectSoundCreateFn>(dsound, MAKEINTRESOURCEA(1));
  IDirectSound* sound = nullptr;
  const HRESULT hr = create ? create(nullptr, &sound, nullptr) : E_FAIL;
  // Without a device this only prints, with no CHECK failing.
  if (FAILED(hr) || !sound) {
    std::printf("no DirectSound device here (0x%08lx): the stand-in scenario covers Unlock\n", hr);
    return;
  }
  sound->SetCooperativeLevel(GetDesktopWindow(), DSSCL_PRIORITY);
  // PCM, mono, 8000 samples a second of 8 bits: 8000 bytes a second, one-byte blocks, so the
  // 4096-byte buffer holds about half a second.
  WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0};
  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  description.dwBufferBytes = 4096;
  description.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  CHECK(SUCCEEDED(sound->CreateSoundBuffer(&description, &buffer, nullptr)) && buffer);
  if (buffer) {
    CHECK(SUCCEEDED(WriteBuffer(buffer, kSound)));
    void* first = nullptr;
    DWORD firstBytes = 0;
    // Locks the first 32 bytes again to read them back; zeros mean the muted Unlock cleared what
    // WriteBuffer wrote.
    CHECK(SUCCEEDED(buffer->Lock(0, kBytes, &first, &firstBytes, nullptr, nullptr, 0)));
    if (first) CHECK(AllEqual(static_cast<unsigned char*>(first), firstBytes, 0));
    if (first) buffer->Unlock(first, firstBytes, nullptr, 0);
    buffer->Release();
    std::printf("a real DirectSound buffer unlocked while muted reads back silent\n");
  }
  sound->Release();
}

void System() {
  const HMODULE winmm = LoadLibraryW(L"winmm.dll");
  const auto waveOut = Proc<WaveOutWriteFn>(winmm, "waveOutWrite");
  const auto midi = Proc<MidiStreamOutFn>(winmm, "midiStreamOut");
  CHECK(waveOut && midi);
  if (!waveOut || !midi) return;
  unsigned char data[kBytes];
  WAVEHDR wave{};
  wave.lpData = reinterpret_cast<LPSTR>(data);
  wave.dwBufferLength = kBytes;
  MIDIHDR midiHeader{};
  midiHeader.lpData = reinterpret_cast<LPSTR>(data);
  midiHeader.dwBufferLength = kBytes;
  const MMRESULT waveAnswer = waveOut(kBogusWave, &wave, sizeof wave);
  const MMRESULT midiAnswer = midi(kBogusStream, &midiHeader, sizeof midiHeader);

  ProcessMute mute;  // the system's own entries, chosen by the version Wine reports
  mute.SetProcessMute(true);
  CHECK(mute.interception() != nullptr);
  if (!mute.interception()) return;
  CHECK(mute.interception()->catchesWaveOut());
  CHECK(mute.interception()->catchesMidiStream());
  CHECK(mute.interception()->catchesDirectSound());
  std::memset(data, kSound, kBytes);
  CHECK(waveOut(kBogusWave, &wave, sizeof wave) == waveAnswer);
  CHECK(AllEqual(data, kBytes, 0));
  std::memset(data, kSound, kBytes);
  CHECK(midi(kBogusStream, &midiHeader, sizeof midiHeader) == midiAnswer);
  CHECK(AllEqual(data, kBytes, 0));
  // GetModuleHandleW does not load dsound.dll; if it is not already in the process the lookup gets
  // null and only the no-device line is printed.
  RealDirectSound(GetModuleHandleW(L"dsound.dll"));

  // One refill covers both calls, since unmuted neither zeroes the data.
  mute.SetProcessMute(false);
  std::memset(data, kSound, kBytes);
  CHECK(waveOut(kBogusWave, &wave, sizeof wave) == waveAnswer);
  CHECK(midi(kBogusStream, &midiHeader, sizeof midiHeader) == midiAnswer);
  CHECK(AllEqual(data, kBytes, kSound));
}

// Mutes before audio_stand_in.dll is in the process, then loads it and calls CallWaveOutWrite;
// zeros show that calls made from a module loaded later are also caught.
void Late() {
  ProcessMute mute;
  mute.SetProcessMute(true);
  CHECK(mute.interception() && mute.interception()->catchesWaveOut());
  CHECK(GetModuleHandleW(L"audio_stand_in.dll") == nullptr);
  const HMODULE late = LoadLibraryW(L"audio_stand_in.dll");
  const auto call = Proc<WaveOutWriteFn>(late, "CallWaveOutWrite");
  CHECK(call != nullptr);
  if (!call) return;
  unsigned char data[kBytes];
  WAVEHDR wave{};
  wave.lpData = reinterpret_cast<LPSTR>(data);
  wave.dwBufferLength = kBytes;
  std::memset(data, kSound, kBytes);
  // The bogus handle still reaches waveOutWrite, so the expected answer is MMSYSERR_INVALHANDLE
  // both muted and unmuted.
  CHECK(call(kBogusWave, &wave, sizeof wave) == MMSYSERR_INVALHANDLE);
  CHECK(AllEqual(data, kBytes, 0));
  mute.SetProcessMute(false);
  std::memset(data, kSound, kBytes);
  CHECK(call(kBogusWave, &wave, sizeof wave) == MMSYSERR_INVALHANDLE);
  CHECK(AllEqual(data, kBytes, kSound));
}

// Copies 21 bytes, from 5 before the entry to 16 after it: for an entry at E, the range E-5 up to
// E+16.
std::vector<unsigned char> Around(uint32_t entry) {
  const auto* at = reinterpret_cast<const unsigned char*>(static_cast<uintptr_t>(entry));
  return {at - 5, at + 16};
}

// Reads a slot of a COM object's method table, whose pointer is the object's first field. In the
// dsound interfaces slot 3 of IDirectSound is CreateSoundBuffer and slot 19 of IDirectSoundBuffer
// is Unlock.
uintptr_t SlotValue(void* object, size_t slot) { return (*static_cast<uintptr_t**>(object))[slot]; }

void Removal() {
  StandIns standIns;
  CHECK(standIns.ok());
  if (!standIns.ok()) return;
  const HMODULE winmm = LoadLibraryW(L"winmm.dll");
  const uint32_t systemWave = Address(GetProcAddress(winmm, "waveOutWrite"));
  const std::vector<unsigned char> systemBefore = Around(systemWave);
  const std::vector<unsigned char> standInBefore = Around(Address(standIns.waveOut()));
  // The stand-ins hand out the same objects every time: their method tables can be
  // read before anything is patched.
  IDirectSound* sound = nullptr;
  standIns.create()(nullptr, &sound, nullptr);
  DSBUFFERDESC description{};
  description.dwSize = sizeof description;
  IDirectSoundBuffer* buffer = nullptr;
  sound->CreateSoundBuffer(&description, &buffer, nullptr);
  const uintptr_t createBefore = SlotValue(sound, 3);
  const uintptr_t unlockBefore = SlotValue(buffer, 19);
  {
    ProcessMute system;
    ProcessMute stood(Major(), standIns.targets());
    system.SetProcessMute(true);
    stood.SetProcessMute(true);
    // Created again after muting; these are the same objects as before, so the slots compare with
    // the values read earlier.
    standIns.create()(nullptr, &sound, nullptr);
    sound->CreateSoundBuffer(&description, &buffer, nullptr);
    CHECK(Around(systemWave) != systemBefore);
    CHECK(Around(Address(standIns.waveOut())) != standInBefore);
    CHECK(SlotValue(sound, 3) != createBefore);
    CHECK(SlotValue(buffer, 19) != unlockBefore);
  }
  // The block's end destroyed both ProcessMute objects, stood first and system second, the reverse
  // of their declaration.
  CHECK(Around(systemWave) == systemBefore);
  CHECK(Around(Address(standIns.waveOut())) == standInBefore);
  CHECK(SlotValue(sound, 3) == createBefore);
  CHECK(SlotValue(buffer, 19) == unlockBefore);
  // The original entries run: the stand-ins see the sound as it was written.
  unsigned char data[kBytes];
  WAVEHDR wave{};
  wave.lpData = reinterpret_cast<LPSTR>(data);
  wave.dwBufferLength = kBytes;
  std::memset(data, kSound, kBytes);
  CHECK(standIns.waveOut()(kBogusWave, &wave, sizeof wave) == 0x5A);
  CHECK(standIns.Last(0).All(kSound));
  CHECK(WriteBuffer(buffer, kSound) == 0x0D5B0019);
  CHECK(standIns.Last(2).All(kSound));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // With no argument the scenario is empty, which falls to the unknown-scenario branch and exits
  // 2.
  const std::wstring scenario = argc > 1 ? argv[1] : L"";
  std::printf("Windows major version %u\n", Major());
  // Exit status 2 for a wrong setup, kept apart from 1, which means a check failed.
  if (Major() >= 6) {
    std::printf("FAIL: this program must run with an older Windows version reported\n");
    return 2;
  }
  if (scenario == L"wave") Wave();
  else if (scenario == L"midi") Midi();
  else if (scenario == L"dsound") DirectSound();
  else if (scenario == L"system") System();
  else if (scenario == L"late") Late();
  else if (scenario == L"removal") Removal();
  else {
    std::printf("FAIL: unknown scenario\n");
    return 2;
  }
  std::fflush(stdout);
  return g_failed ? 1 : 0;
}
