/*
 * Gives entry patching its process-side parts. CodeBlock hands out 16-byte-aligned slots in one
 * 4096-byte executable allocation; WriteProcessCode rewrites bytes with protection switched and
 * the instruction cache flushed. EntryPatch::Apply reads the entry's head and, when readable, the
 * hot-patch padding before it, then reserves a trampoline slot and lets x86::PlanPatch decide the
 * writes. It appends the trampoline, applies the writes and undoes them on failure; the destructor
 * restores them in reverse. Addresses are handled as 32-bit values throughout.
 */
#include "services/entry_patch_win.h"

#include <cstring>

namespace verev::services {
namespace {

constexpr size_t kCodeBlockSize = 4096;
constexpr size_t kPieceAlignment = 16;

void* AsPointer(uint32_t address) { return reinterpret_cast<void*>(static_cast<uintptr_t>(address)); }

bool IsReadableProtection(DWORD protect) {
  // Guard and no-access pages are unreadable whatever other bits are set.
  if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
  return (protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE |
                     PAGE_EXECUTE_WRITECOPY)) != 0;
}

}  // namespace

// If the allocation fails, base_ stays null and Next answers 0, so every Append fails.
CodeBlock::CodeBlock()
    : base_(static_cast<uint8_t*>(
          VirtualAlloc(nullptr, kCodeBlockSize, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE))) {}

CodeBlock::~CodeBlock() {
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
}

uint32_t CodeBlock::Next(size_t size) const {
  // Rounds the used size up to the alignment: 21 bytes used gives (21+15)/16*16 = 32.
  const size_t at = (used_ + kPieceAlignment - 1) / kPieceAlignment * kPieceAlignment;
  // 0 also stands for "no room"; Next only looks and reserves nothing, while Append claims the
  // space.
  if (!base_ || at + size > kCodeBlockSize) return 0;
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_ + at));
}

uint32_t CodeBlock::Append(std::span<const uint8_t> bytes) {
  const uint32_t at = Next(bytes.size());
  if (!at) return 0;
  std::memcpy(AsPointer(at), bytes.data(), bytes.size());
  // The bytes are about to be executed, so the instruction cache is flushed for them.
  FlushInstructionCache(GetCurrentProcess(), AsPointer(at), bytes.size());
  // used_ becomes the end of this piece: its aligned offset plus its size.
  used_ = at - static_cast<uint32_t>(reinterpret_cast<uintptr_t>(base_)) + bytes.size();
  return at;
}

std::vector<uint8_t> ContextThunk(uint32_t at, uint32_t context, uint32_t target) {
  // 0xB9 is followed by the context in little-endian order, so the jump begins at `at + 5` and its
  // displacement is computed from there.
  std::vector<uint8_t> code{0xB9};  // mov ecx, imm32
  for (int shift = 0; shift < 32; shift += 8) code.push_back(static_cast<uint8_t>(context >> shift));
  const auto jump = x86::JmpRel32(at + static_cast<uint32_t>(code.size()), target);
  code.insert(code.end(), jump.begin(), jump.end());
  return code;
}

bool WriteProcessCode(uint32_t address, std::span<const uint8_t> bytes) {
  void* at = AsPointer(address);
  DWORD previous = 0;
  // Fails without writing when the protection cannot be changed.
  if (!VirtualProtect(at, bytes.size(), PAGE_EXECUTE_READWRITE, &previous)) return false;
  // The volatile 16-bit store keeps the compiler from splitting the write into single bytes.
  if (bytes.size() == 2 && address % 2 == 0) {
    // The switch of a hot-patched entry: a thread must see the old or the new start.
    uint16_t word;
    std::memcpy(&word, bytes.data(), 2);
    *static_cast<volatile uint16_t*>(at) = word;
  } else {
    std::memcpy(at, bytes.data(), bytes.size());
  }
  DWORD unused = 0;
  // The old protection is put back; the result of that call is not checked.
  VirtualProtect(at, bytes.size(), previous, &unused);
  FlushInstructionCache(GetCurrentProcess(), at, bytes.size());
  return true;
}

// Walks region by region: each query describes the region holding `at`, and the next query starts
// at that region's end. A size of 0 gives true.
bool IsReadableMemory(uint32_t address, size_t size) {
  uintptr_t at = address;
  const uintptr_t end = at + size;
  while (at < end) {
    MEMORY_BASIC_INFORMATION info{};
    if (!VirtualQuery(reinterpret_cast<void*>(at), &info, sizeof info)) return false;
    if (info.State != MEM_COMMIT || !IsReadableProtection(info.Protect)) return false;
    at = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

std::unique_ptr<EntryPatch> EntryPatch::Apply(uint32_t entry, uint32_t replacement, CodeBlock& code,
                                              uint32_t* original) {
  if (!entry || !IsReadableMemory(entry, x86::kHeadSize)) return nullptr;
  const std::span<const uint8_t> head(static_cast<const uint8_t*>(AsPointer(entry)), x86::kHeadSize);
  std::span<const uint8_t> padding;
  // The padding is offered only when readable; otherwise the span stays empty and the plan is made
  // without it.
  if (IsReadableMemory(entry - x86::kHotPatchPaddingSize, x86::kHotPatchPaddingSize))
    padding = {static_cast<const uint8_t*>(AsPointer(entry - x86::kHotPatchPaddingSize)), x86::kHotPatchPaddingSize};
  // The slot is sized for the most bytes that can be moved plus the jump back; Next only reports
  // it, and nothing is claimed until Append.
  const uint32_t trampoline = code.Next(x86::kMaxStolenSize + x86::kJmpRel32Size);
  if (!trampoline) return nullptr;
  x86::PatchPlan plan = x86::PlanPatch({entry, head, padding}, replacement, trampoline);
  if (plan.kind == x86::PlanKind::kRefused) return nullptr;
  // Only an entry plan needs a trampoline, and it must land exactly where the plan's jumps expect
  // it.
  if (plan.kind == x86::PlanKind::kEntry && code.Append(plan.trampoline) != trampoline) return nullptr;
  if (original) *original = plan.original;
  std::vector<x86::Write> done;
  for (const x86::Write& write : plan.writes) {
    // On a failed write, the writes already made are reversed, newest first, by writing back their
    // original bytes.
    if (!WriteProcessCode(write.address, write.bytes)) {
      for (auto it = done.rbegin(); it != done.rend(); ++it) WriteProcessCode(it->address, it->original);
      return nullptr;
    }
    done.push_back(write);
  }
  // Passkey is private, so only code inside EntryPatch can build the object, while make_unique can
  // still reach the public constructor.
  return std::make_unique<EntryPatch>(Passkey{}, plan.kind, plan.original, std::move(done));
}

EntryPatch::~EntryPatch() {
  // Restores in reverse order, as the undo path in Apply does.
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it) WriteProcessCode(it->address, it->original);
}

}  // namespace verev::services
