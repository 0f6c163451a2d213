// The byte logic of patching a 32-bit x86 function's entry so that calls reach a
// replacement first, while the original stays callable.
//
// Two forms:
//  - entry form: the whole instructions that cover the first 5 bytes are copied
//    into a trampoline that ends with a jump back behind them, and the entry
//    becomes `jmp rel32` to the replacement;
//  - hot-patch form: a function that starts with `mov edi,edi` behind 5 bytes of
//    padding (0x90 or 0xCC) gets `jmp rel32` to the replacement in the padding and
//    `jmp short -7` over its `mov edi,edi`; the original is then entry + 2 and no
//    trampoline is needed.
//
// Only instructions whose copy behaves like the original anywhere are moved:
// anything relative to its own address (call, jmp, jcc, loop), any other transfer
// of control (ret, indirect call/jmp, int) and anything this decoder does not know
// is refused, so the patcher declines instead of corrupting a function.
//
// Addresses are 32-bit: this runs in a 32-bit process, where rel32 reaches every
// address (the displacement wraps modulo 2^32).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace verev::services::x86 {

inline constexpr size_t kJmpRel32Size = 5;
inline constexpr size_t kMaxInstructionSize = 15;
inline constexpr size_t kHotPatchPaddingSize = 5;
// The most an entry patch can move: four bytes of one instruction short of 5,
// then one more whole instruction.
inline constexpr size_t kMaxStolenSize = kJmpRel32Size - 1 + kMaxInstructionSize;
// Enough bytes of a function's start for every plan.
inline constexpr size_t kHeadSize = kMaxStolenSize;

enum class Verdict {
  kMovable,      // position-independent, safe to copy
  kRelative,     // addresses relative to itself: call/jmp rel, jcc, loop, jecxz
  kControlFlow,  // ret, int, int3, indirect call/jmp, far transfers
  kUnknown,      // not in the decoder's table
  kTruncated,    // the bytes end inside the instruction
};

struct Instruction {
  Verdict verdict = Verdict::kUnknown;
  size_t length = 0;  // set for kMovable only
};

// Decodes the instruction at the start of `code`.
Instruction Decode(std::span<const uint8_t> code);

// E9 + little-endian (to - (from + 5)): a jump placed at `from` that lands on `to`.
std::array<uint8_t, kJmpRel32Size> JmpRel32(uint32_t from, uint32_t to);

// `mov edi,edi` behind 5 bytes of 0x90/0xCC.
bool IsHotPatchable(std::span<const uint8_t> padding, std::span<const uint8_t> head);

struct Write {
  uint32_t address = 0;
  std::vector<uint8_t> bytes;     // what the patch puts there
  std::vector<uint8_t> original;  // what was there, for removal
};

enum class PlanKind { kRefused, kEntry, kHotPatch };

struct PatchPlan {
  PlanKind kind = PlanKind::kRefused;
  Verdict refusedFor = Verdict::kMovable;  // the instruction that stopped the entry form
  size_t refusedAt = 0;                    // its offset from the entry

  // Where the replacement calls the original function.
  uint32_t original = 0;
  // Entry form only: the code to place at the trampoline address given to the
  // planner (copied instructions, then jmp rel32 back to entry + stolen).
  size_t stolen = 0;
  std::vector<uint8_t> trampoline;

  // In the order to apply them. The hot-patch form writes the padding first and
  // the 2-byte short jump last: with that one store (aligned to 2, done at once)
  // the function switches from its old to its new start with no torn state.
  // Remove in reverse order.
  std::vector<Write> writes;
};

struct PatchSite {
  uint32_t entry = 0;
  std::span<const uint8_t> head;     // the entry's first bytes; kHeadSize is always enough
  std::span<const uint8_t> padding;  // the 5 bytes before the entry; empty when unreadable
};

// Prefers the hot-patch form; otherwise plans the entry form with its trampoline at
// `trampoline`; refuses when neither fits. The entry form may also be refused because
// `head` is too short, reported as kTruncated.
PatchPlan PlanPatch(const PatchSite& site, uint32_t replacement, uint32_t trampoline);

}  // namespace verev::services::x86
