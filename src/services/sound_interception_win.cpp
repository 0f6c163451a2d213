/*
 * Mutes audio by patching the entries of waveOutWrite, midiStreamOut and DirectSoundCreate. Each
 * hook receives this object through a thunk, zeroes the caller's buffer while muted and then calls
 * the function as it was through the stored original. The DirectSoundCreate hook replaces the
 * CreateSoundBuffer slot in the returned object's method table, and that hook in turn replaces the
 * Unlock slot of each new buffer's table. SlotOriginals records every replaced slot's old method,
 * both for the hooks and for restoring it in the destructor.
 */
#include "services/sound_interception_win.h"

#include <mmsystem.h>
#include <dsound.h>

#include <string>

namespace verev::services {
namespace {

// A hook receives the interception in ECX and the caller's arguments on the stack,
// which it removes like the stdcall function it stands in for.
#define VEREV_HOOK __attribute__((thiscall))

using WaveOutWriteFn = MMRESULT(WINAPI*)(HWAVEOUT, LPWAVEHDR, UINT);
using MidiStreamOutFn = MMRESULT(WINAPI*)(HMIDISTRM, LPMIDIHDR, UINT);
using DirectSoundCreateFn = HRESULT(WINAPI*)(LPCGUID, LPDIRECTSOUND*, LPUNKNOWN);
using CreateSoundBufferFn = HRESULT(WINAPI*)(IDirectSound*, LPCDSBUFFERDESC, LPDIRECTSOUNDBUFFER*, LPUNKNOWN);
using UnlockFn = HRESULT(WINAPI*)(IDirectSoundBuffer*, LPVOID, DWORD, LPVOID, DWORD);

template <typename T>
uint32_t AddressOf(T* p) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
}

template <typename Fn>
Fn AsFunction(uintptr_t address) {
  return reinterpret_cast<Fn>(address);
}

// The object's first pointer-sized field is taken as its method table; the result points at the
// table cell for `slot`, not at the method.
uintptr_t* SlotOf(void* object, size_t slot) { return *static_cast<uintptr_t**>(object) + slot; }

// GetSystemDirectoryW returns 0 on failure and MAX_PATH or more when the buffer is too small;
// either gives an empty module rather than a search-path load.
fw::UniqueModule LoadSystemModule(const wchar_t* name) {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return fw::UniqueModule();
  const std::wstring path = std::wstring(folder) + L"\\" + name;
  return fw::UniqueModule(LoadLibraryW(path.c_str()));
}

// An empty module or a missing export gives 0, which SoundTargets treats as leave alone.
uint32_t ExportAddress(const fw::UniqueModule& module, const char* nameOrOrdinal) {
  if (!module) return 0;
  return AddressOf(reinterpret_cast<void*>(GetProcAddress(module.get(), nameOrOrdinal)));
}

}  // namespace

SystemAudioModules::SystemAudioModules()
    : winmm_(LoadSystemModule(L"winmm.dll")), dsound_(LoadSystemModule(L"dsound.dll")) {
  targets_.waveOutWrite = ExportAddress(winmm_, "waveOutWrite");
  targets_.midiStreamOut = ExportAddress(winmm_, "midiStreamOut");
  targets_.directSoundCreate = ExportAddress(dsound_, MAKEINTRESOURCEA(1));  // DirectSoundCreate
}

struct SoundInterception::Hooks {
  static MMRESULT VEREV_HOOK WaveOutWrite(SoundInterception* self, HWAVEOUT device, LPWAVEHDR header,
                                          UINT size) noexcept {
    // Zeroed before the original call, so the device is handed silence of the same length.
    if (self->muted() && header) SilenceRegion(header->lpData, header->dwBufferLength);
    return AsFunction<WaveOutWriteFn>(self->waveOutWriteOriginal_)(device, header, size);
  }

  static MMRESULT VEREV_HOOK MidiStreamOut(SoundInterception* self, HMIDISTRM stream, LPMIDIHDR header,
                                           UINT size) noexcept {
    if (self->muted() && header) SilenceRegion(header->lpData, header->dwBufferLength);
    return AsFunction<MidiStreamOutFn>(self->midiStreamOutOriginal_)(stream, header, size);
  }

  static HRESULT VEREV_HOOK DirectSoundCreate(SoundInterception* self, LPCGUID device, LPDIRECTSOUND* out,
                                              LPUNKNOWN outer) noexcept {
    const auto original = AsFunction<DirectSoundCreateFn>(self->directSoundCreateOriginal_);
    // Without an out pointer the call fails anyway; it must not create an object nobody owns.
    if (!out) return original(device, out, outer);
    IDirectSound* created = nullptr;
    // The object is created into a local so the hook has the pointer whose table it patches; the
    // caller still gets the same value, null included.
    const HRESULT hr = original(device, &created, outer);
    *out = created;
    // The slot is patched only on success and only while it does not already hold the thunk, so
    // objects sharing one table patch it once.
    self->PatchSlot(created, kCreateSoundBufferSlot, self->createSoundBufferThunk_, SUCCEEDED(hr));
    return hr;
  }

  static HRESULT VEREV_HOOK CreateSoundBuffer(SoundInterception* self, IDirectSound* sound,
                                              LPCDSBUFFERDESC description, LPDIRECTSOUNDBUFFER* out,
                                              LPUNKNOWN outer) noexcept {
    // The original is looked up by the slot's address; without a recorded one the call fails with
    // E_FAIL instead of calling address 0.
    const auto original = AsFunction<CreateSoundBufferFn>(self->OriginalMethod(sound, kCreateSoundBufferSlot));
    if (!original) return E_FAIL;
    if (!out) return original(sound, description, out, outer);
    IDirectSoundBuffer* created = nullptr;
    const HRESULT hr = original(sound, description, &created, outer);
    *out = created;
    self->PatchSlot(created, kUnlockSlot, self->unlockThunk_, SUCCEEDED(hr));
    return hr;
  }

  static HRESULT VEREV_HOOK Unlock(SoundInterception* self, IDirectSoundBuffer* buffer, LPVOID first,
                                   DWORD firstBytes, LPVOID second, DWORD secondBytes) noexcept {
    const auto original = AsFunction<UnlockFn>(self->OriginalMethod(buffer, kUnlockSlot));
    if (!original) return E_FAIL;
    // Lock can hand out two regions; SilenceRegion skips the second one when it is null or empty.
    if (self->muted()) {
      SilenceRegion(first, firstBytes);
      SilenceRegion(second, secondBytes);
    }
    return original(buffer, first, firstBytes, second, secondBytes);
  }
};

// The DirectSoundCreate hook needs both slot thunks, so if either cannot be built no entry is
// patched and every catches*() reports false.
SoundInterception::SoundInterception(const SoundTargets& targets) {
  createSoundBufferThunk_ = Thunk(reinterpret_cast<const void*>(&Hooks::CreateSoundBuffer));
  unlockThunk_ = Thunk(reinterpret_cast<const void*>(&Hooks::Unlock));
  if (!createSoundBufferThunk_ || !unlockThunk_) return;
  waveOutWrite_ =
      Patch(targets.waveOutWrite, reinterpret_cast<const void*>(&Hooks::WaveOutWrite), waveOutWriteOriginal_);
  midiStreamOut_ =
      Patch(targets.midiStreamOut, reinterpret_cast<const void*>(&Hooks::MidiStreamOut), midiStreamOutOriginal_);
  directSoundCreate_ = Patch(targets.directSoundCreate, reinterpret_cast<const void*>(&Hooks::DirectSoundCreate),
                             directSoundCreateOriginal_);
}

SoundInterception::~SoundInterception() {
  // Entries first, so no new object gets its methods replaced meanwhile.
  waveOutWrite_.reset();
  midiStreamOut_.reset();
  directSoundCreate_.reset();
  // A slot is put back only while it still holds one of this object's thunks.
  slotOriginals_.ForEach([this](uintptr_t slot, uintptr_t original) {
    const uintptr_t now = *reinterpret_cast<const uintptr_t*>(slot);
    if (now != createSoundBufferThunk_ && now != unlockThunk_) return;  // replaced by someone else since
    WriteProcessCode(static_cast<uint32_t>(slot),
                     std::span(reinterpret_cast<const uint8_t*>(&original), sizeof original));
  });
}

// Each thunk takes 16 bytes of code_ and binds `hook` to this object; it gives 0 when code_ gives
// no room.
uint32_t SoundInterception::Thunk(const void* hook) {
  const uint32_t at = code_.Next(16);
  if (!at) return 0;
  return code_.Append(ContextThunk(at, AddressOf(this), AddressOf(hook)));
}

// A missing entry or thunk gives null, which the catches*() accessors report.
std::unique_ptr<EntryPatch> SoundInterception::Patch(uint32_t entry, const void* hook, uint32_t& original) {
  if (!entry) return nullptr;
  const uint32_t thunk = Thunk(hook);
  if (!thunk) return nullptr;
  return EntryPatch::Apply(entry, thunk, code_, &original);
}

// The original is recorded before the write, so a hook entered on another thread right after the
// write can find it; with the table of originals full, the slot stays unpatched.
void SoundInterception::PatchSlot(void* object, size_t slot, uint32_t replacement, bool callSucceeded) {
  if (!object) return;
  uintptr_t* at = SlotOf(object, slot);
  const uintptr_t entry = *at;
  if (!ShouldPatchSlot(callSucceeded, true, entry, replacement)) return;
  if (!slotOriginals_.Remember(reinterpret_cast<uintptr_t>(at), entry)) return;
  const uintptr_t value = replacement;
  WriteProcessCode(AddressOf(at), std::span(reinterpret_cast<const uint8_t*>(&value), sizeof value));
}

// Gives 0 for a slot never patched, which the hooks turn into E_FAIL.
uintptr_t SoundInterception::OriginalMethod(void* object, size_t slot) const {
  return slotOriginals_.Original(reinterpret_cast<uintptr_t>(SlotOf(object, slot))).value_or(0);
}

}  // namespace verev::services
