// Our own patcher of 32-bit function entries (the byte logic is x86_patch.h): calls
// that reach a function's entry, from whatever module and however it found the
// address, go to a replacement first, and the replacement calls the function as it
// was through `original()`.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "services/x86_patch.h"

namespace verev::services {

// One page of executable memory of our own that holds trampolines and hook thunks.
// Pieces are appended, never moved or freed one by one; the page goes with the block.
class CodeBlock {
 public:
  CodeBlock();
  ~CodeBlock();
  CodeBlock(const CodeBlock&) = delete;
  CodeBlock& operator=(const CodeBlock&) = delete;

  bool ok() const { return base_ != nullptr; }
  // Where the next piece goes (16-byte aligned); 0 when no room for `size` bytes.
  uint32_t Next(size_t size) const;
  // Copies `bytes` to Next(bytes.size()); 0 when there is no room.
  uint32_t Append(std::span<const uint8_t> bytes);

 private:
  uint8_t* base_ = nullptr;
  size_t used_ = 0;
};

// `mov ecx, context` then `jmp target`: lets a hook declared thiscall receive its
// context without anything process-wide, while every other argument stays where
// the caller put it (a thiscall callee removes the same stack arguments as a
// stdcall one).
std::vector<uint8_t> ContextThunk(uint32_t at, uint32_t context, uint32_t target);

// Writes code or data into the running process (protection changed for the write
// and put back, instruction cache flushed). A 2-byte write at an even address is
// one store.
bool WriteProcessCode(uint32_t address, std::span<const uint8_t> bytes);

class EntryPatch {
 public:
  // Patches `entry` to jump to `replacement`; nothing when the entry's first
  // instructions cannot be moved or its bytes cannot be read or written.
  // `original`, when given, receives original() before the entry is changed, since a
  // call may reach the replacement as soon as it is.
  static std::unique_ptr<EntryPatch> Apply(uint32_t entry, uint32_t replacement, CodeBlock& code,
                                           uint32_t* original = nullptr);
  // Puts the original bytes back.
  ~EntryPatch();
  EntryPatch(const EntryPatch&) = delete;
  EntryPatch& operator=(const EntryPatch&) = delete;

  // Calls the function as it was.
  uint32_t original() const { return original_; }
  x86::PlanKind kind() const { return kind_; }

 private:
  struct Passkey {};

 public:
  EntryPatch(Passkey, x86::PlanKind kind, uint32_t original, std::vector<x86::Write> writes)
      : kind_(kind), original_(original), writes_(std::move(writes)) {}

 private:

  x86::PlanKind kind_;
  uint32_t original_;
  std::vector<x86::Write> writes_;
};

// True when every byte of [address, address + size) is committed and readable.
bool IsReadableMemory(uint32_t address, size_t size);

}  // namespace verev::services
