// audio_stand_in.dll: audio entry points that record what reaches them, for the
// sound interception tests (tests/programs/sound_probe.cpp), and one function that
// calls winmm's waveOutWrite through this DLL's own import table.
//
// Built without optimisation so that every function starts with an ordinary frame,
// as system functions do; the interception patches these entries like winmm's.
#pragma GCC optimize("O0")

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#define STAND_IN_EXPORT extern "C" __declspec(dllexport)

namespace {

constexpr int kRecordBytes = 64;

// What the last call of each stand-in saw: 0 waveOutWrite, 1 midiStreamOut, 2 Unlock.
struct Record {
  int calls = 0;
  int bytes = 0;
  unsigned char seen[kRecordBytes] = {};
};
Record g_records[3];

void Note(int which, const void* data, DWORD bytes) {
  Record& r = g_records[which];
  ++r.calls;
  r.bytes = bytes > kRecordBytes ? kRecordBytes : static_cast<int>(bytes);
  if (data) std::memcpy(r.seen, data, static_cast<size_t>(r.bytes));
}

class StandInBuffer : public IDirectSoundBuffer {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One static object of each class stands in: nothing to count or free.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetCaps(LPDSBCAPS) override { return E_NOTIMPL; }
  STDMETHODIMP GetCurrentPosition(LPDWORD, LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetFormat(LPWAVEFORMATEX, DWORD, LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetVolume(LPLONG) override { return E_NOTIMPL; }
  STDMETHODIMP GetPan(LPLONG) override { return E_NOTIMPL; }
  STDMETHODIMP GetFrequency(LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetStatus(LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Initialize(LPDIRECTSOUND, LPCDSBUFFERDESC) override { return E_NOTIMPL; }
  STDMETHODIMP Lock(DWORD, DWORD bytes, LPVOID* first, LPDWORD firstBytes, LPVOID* second, LPDWORD secondBytes,
                    DWORD) override {
    // Two regions, as a lock across the end of a ring buffer gives.
    const DWORD half = bytes / 2 > sizeof data_ / 2 ? sizeof data_ / 2 : bytes / 2;
    *first = data_;
    *firstBytes = half;
    if (second) *second = data_ + sizeof data_ / 2;
    if (secondBytes) *secondBytes = half;
    return DS_OK;
  }
  STDMETHODIMP Play(DWORD, DWORD, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetCurrentPosition(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetFormat(LPCWAVEFORMATEX) override { return E_NOTIMPL; }
  STDMETHODIMP SetVolume(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP SetPan(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP SetFrequency(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  STDMETHODIMP Unlock(LPVOID first, DWORD firstBytes, LPVOID second, DWORD secondBytes) override {
    // Both regions recorded one after the other.
    unsigned char both[kRecordBytes] = {};
    const DWORD a = firstBytes > kRecordBytes / 2 ? kRecordBytes / 2 : firstBytes;
    const DWORD b = secondBytes > kRecordBytes / 2 ? kRecordBytes / 2 : secondBytes;
    if (first) std::memcpy(both, first, a);
    if (second) std::memcpy(both + a, second, b);
    Note(2, both, a + b);
    return 0x0D5B0019;  // a result of its own, to see it forwarded
  }
  STDMETHODIMP Restore() override { return E_NOTIMPL; }

 private:
  unsigned char data_[kRecordBytes] = {};
};

StandInBuffer g_buffer;

class StandInSound : public IDirectSound {
 public:
  STDMETHODIMP QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // One static object of each class stands in: nothing to count or free.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP CreateSoundBuffer(LPCDSBUFFERDESC, LPLPDIRECTSOUNDBUFFER out, IUnknown*) override {
    *out = &g_buffer;
    return DS_OK;
  }
  STDMETHODIMP GetCaps(LPDSCAPS) override { return E_NOTIMPL; }
  STDMETHODIMP DuplicateSoundBuffer(LPDIRECTSOUNDBUFFER, LPLPDIRECTSOUNDBUFFER) override { return E_NOTIMPL; }
  STDMETHODIMP SetCooperativeLevel(HWND, DWORD) override { return DS_OK; }
  STDMETHODIMP Compact() override { return E_NOTIMPL; }
  STDMETHODIMP GetSpeakerConfig(LPDWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetSpeakerConfig(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Initialize(LPCGUID) override { return E_NOTIMPL; }
};

StandInSound g_sound;

}  // namespace

STAND_IN_EXPORT MMRESULT WINAPI StandInWaveOutWrite(HWAVEOUT, LPWAVEHDR header, UINT) {
  Note(0, header->lpData, header->dwBufferLength);
  return 0x5A;
}

STAND_IN_EXPORT MMRESULT WINAPI StandInMidiStreamOut(HMIDISTRM, LPMIDIHDR header, UINT) {
  Note(1, header->lpData, header->dwBufferLength);
  return 0x5B;
}

STAND_IN_EXPORT HRESULT WINAPI StandInDirectSoundCreate(LPCGUID, LPDIRECTSOUND* out, LPUNKNOWN) {
  *out = &g_sound;
  return DS_OK;
}

// Copies what the stand-in `which` saw last into `out`; answers its number of calls.
STAND_IN_EXPORT int WINAPI StandInRecord(int which, unsigned char* out, int* bytes) {
  const Record& r = g_records[which];
  std::memcpy(out, r.seen, static_cast<size_t>(r.bytes));
  *bytes = r.bytes;
  return r.calls;
}

// A call of winmm's waveOutWrite from a module loaded at any time.
STAND_IN_EXPORT MMRESULT WINAPI CallWaveOutWrite(HWAVEOUT device, LPWAVEHDR header, UINT size) {
  return waveOutWrite(device, header, size);
}
