/*
 * Decodes just enough of a 32-bit x86 instruction to find its length and to tell whether a copy
 * placed elsewhere would behave the same, and plans entry patches from the result. Decode consumes
 * prefixes, then a one-byte or 0F two-byte opcode looked up in OneByteForm or TwoByteForm; once
 * the ModRM byte is read, GroupForm refines the answer, and the SIB byte, displacement and
 * immediate are added to the length. PlanPatch uses the hot-patch form when IsHotPatchable accepts
 * the site; otherwise PlanEntry decodes whole instructions until 5 bytes are covered. Plans only
 * list bytes to write and their originals; nothing here writes memory.
 */
#include "services/x86_patch.h"

#include <algorithm>
#include <optional>

namespace verev::services::x86 {
namespace {

// Immediate sizes: kByte 1, kFull 4 (or 2 after 0x66), kEnter 3, kAddress 4.
enum class Imm { kNone, kByte, kFull /* 32, or 16 under 0x66 */, kEnter /* imm16 + imm8 */, kAddress /* moffs32 */ };

// How an opcode is read: its verdict, whether a ModRM byte follows, and which immediate ends it.
struct Form {
  Verdict verdict = Verdict::kUnknown;
  bool modrm = false;
  Imm imm = Imm::kNone;
};

constexpr Form Movable(bool modrm, Imm imm = Imm::kNone) { return {Verdict::kMovable, modrm, imm}; }
constexpr Form Plain() { return Movable(false); }
constexpr Form Refused(Verdict v) { return {v, false, Imm::kNone}; }

bool IsStringOp(uint8_t op) { return (op >= 0xA4 && op <= 0xA7) || (op >= 0xAA && op <= 0xAF); }

// One-byte opcodes. Group opcodes (whose meaning depends on the ModRM reg field)
// are answered after the ModRM byte is read, in GroupForm.
Form OneByteForm(uint8_t op) {
  // Below 0x40 the opcodes repeat in groups of eight, and the low three bits pick the form. For
  // example, 0x03 takes a ModRM byte, 0x05 takes imm32, and 0x06 is refused.
  if (op < 0x40) {
    switch (op & 7) {
      case 0: case 1: case 2: case 3: return Movable(true);  // add/or/adc/sbb/and/sub/xor/cmp r/m
      case 4: return Movable(false, Imm::kByte);               // ... al, imm8
      case 5: return Movable(false, Imm::kFull);               // ... eax, imm32
      default: return Refused(Verdict::kUnknown);              // segment push/pop, BCD adjust
    }
  }
  // 0x40 to 0x61: one byte each, with no operands that follow.
  if (op <= 0x61) return Plain();  // inc/dec/push/pop reg, pushad/popad
  if (op >= 0x70 && op <= 0x7F) return Refused(Verdict::kRelative);
  if (op >= 0x91 && op <= 0x99) return Plain();  // xchg eax,reg; cwde; cdq
  if (op >= 0xB0 && op <= 0xB7) return Movable(false, Imm::kByte);
  if (op >= 0xB8 && op <= 0xBF) return Movable(false, Imm::kFull);
  if (IsStringOp(op)) return Plain();
  switch (op) {
    case 0x68: return Movable(false, Imm::kFull);
    case 0x69: return Movable(true, Imm::kFull);
    case 0x6A: return Movable(false, Imm::kByte);
    case 0x6B: return Movable(true, Imm::kByte);
    // No GroupForm case covers these, so every reg value is accepted with its imm8 or imm32.
    case 0x80: case 0x83: case 0xC0: case 0xC1: return Movable(true, Imm::kByte);
    case 0x81: return Movable(true, Imm::kFull);
    case 0x84: case 0x85: case 0x86: case 0x87:
    case 0x88: case 0x89: case 0x8A: case 0x8B:
    case 0xD0: case 0xD1: case 0xD2: case 0xD3: return Movable(true);
    // Groups, refined by GroupForm once the ModRM byte is known.
    case 0x8D: case 0x8F: case 0xF6: case 0xF7: case 0xFE: case 0xFF: return Movable(true);
    case 0xC6: return Movable(true, Imm::kByte);
    case 0xC7: return Movable(true, Imm::kFull);
    case 0x90: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
    case 0xC9: case 0xF5: case 0xF8: case 0xF9: case 0xFC: case 0xFD: return Plain();
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: return Movable(false, Imm::kAddress);
    case 0xA8: return Movable(false, Imm::kByte);
    case 0xA9: return Movable(false, Imm::kFull);
    case 0xC8: return Movable(false, Imm::kEnter);
    case 0xE0: case 0xE1: case 0xE2: case 0xE3: case 0xE8: case 0xE9: case 0xEB: return Refused(Verdict::kRelative);
    case 0x9A: case 0xC2: case 0xC3: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE: case 0xCF:
    case 0xEA: case 0xF1: case 0xF4: return Refused(Verdict::kControlFlow);
    default: return Refused(Verdict::kUnknown);
  }
}

Form TwoByteForm(uint8_t op) {
  if (op >= 0x80 && op <= 0x8F) return Refused(Verdict::kRelative);  // jcc rel32
  if ((op >= 0x18 && op <= 0x1F) ||                                  // hint nops, endbr32
      (op >= 0x40 && op <= 0x4F) ||                                  // cmovcc
      (op >= 0x90 && op <= 0x9F))                                    // setcc
    return Movable(true);
  if (op >= 0xC8 && op <= 0xCF) return Plain();  // bswap
  switch (op) {
    case 0xA3: case 0xA5: case 0xAB: case 0xAD: case 0xAF: case 0xB0: case 0xB1: case 0xB3:
    case 0xB6: case 0xB7: case 0xBB: case 0xBC: case 0xBD: case 0xBE: case 0xBF: case 0xC0: case 0xC1:
      return Movable(true);
    case 0xA4: case 0xAC: case 0xBA: return Movable(true, Imm::kByte);
    default: return Refused(Verdict::kUnknown);
  }
}

// The groups whose reg field picks the operation (and for F6/F7 an immediate).
Form GroupForm(bool twoByte, uint8_t op, uint8_t modrm, Form form) {
  // In 0F BA, only reg values 4 to 7 are accepted; each takes an imm8.
  if (twoByte) return op == 0xBA && ((modrm >> 3) & 7) < 4 ? Refused(Verdict::kUnknown) : form;
  const int reg = (modrm >> 3) & 7;
  const bool registerOperand = (modrm >> 6) == 3;
  switch (op) {
    case 0x8D: return registerOperand ? Refused(Verdict::kUnknown) : form;  // lea needs memory
    case 0x8F: case 0xC6: case 0xC7: return reg == 0 ? form : Refused(Verdict::kUnknown);
    // OneByteForm gives F6/F7 no immediate, so reg 0 (test) adds one here. The other accepted reg
    // values stay without one.
    case 0xF6: return reg == 0 ? Movable(true, Imm::kByte) : reg == 1 ? Refused(Verdict::kUnknown) : form;
    case 0xF7: return reg == 0 ? Movable(true, Imm::kFull) : reg == 1 ? Refused(Verdict::kUnknown) : form;
    case 0xFE: return reg <= 1 ? form : Refused(Verdict::kUnknown);
    case 0xFF:
      // For FF, reg 2 to 5 are calls and jumps through memory or a register, so they are refused
      // as control flow; reg 7 is unknown.
      if (reg <= 1 || reg == 6) return form;  // inc, dec, push r/m
      return reg == 7 ? Refused(Verdict::kUnknown) : Refused(Verdict::kControlFlow);  // call/jmp [near/far]
    default: break;
  }
  return form;
}

size_t ImmediateSize(Imm imm, bool operand16) {
  // Only kFull shrinks under 0x66; kAddress stays 4 because 0x67 is refused earlier.
  switch (imm) {
    case Imm::kNone: return 0;
    case Imm::kByte: return 1;
    case Imm::kFull: return operand16 ? 2 : 4;
    case Imm::kEnter: return 3;
    case Imm::kAddress: return 4;
  }
  return 0;
}

bool IsPrefix(uint8_t b) {
  switch (b) {
    case 0x26: case 0x2E: case 0x36: case 0x3E: case 0x64: case 0x65:  // segments
    case 0x66: case 0x67: case 0xF0: case 0xF2: case 0xF3:
      return true;
    default:
      return false;
  }
}

}  // namespace

Instruction Decode(std::span<const uint8_t> code) {
  const Instruction truncated{Verdict::kTruncated, 0};
  const Instruction unknown{Verdict::kUnknown, 0};
  size_t pos = 0;
  bool operand16 = false;
  bool repeat = false;
  // Prefixes are consumed one by one. 0x66 and rep are remembered for later, and a run that would
  // reach 15 bytes is unknown.
  for (; pos < code.size() && IsPrefix(code[pos]); ++pos) {
    const uint8_t p = code[pos];
    if (p == 0x67 || p == 0xF0) return unknown;  // 16-bit addressing, lock: never in a prologue
    if (p == 0x66) operand16 = true;
    if (p == 0xF2 || p == 0xF3) repeat = true;
    if (pos + 1 >= kMaxInstructionSize) return unknown;
  }
  if (pos >= code.size()) return truncated;

  const bool twoByte = code[pos] == 0x0F;
  // A 0F that is the last byte available is truncated.
  if (twoByte && ++pos >= code.size()) return truncated;
  const uint8_t op = code[pos++];
  Form form = twoByte ? TwoByteForm(op) : OneByteForm(op);
  if (form.verdict != Verdict::kMovable) return {form.verdict, 0};
  // rep/repne only with string instructions, and F3 0F 1E (endbr32).
  if (repeat && !(twoByte ? op == 0x1E : IsStringOp(op))) return unknown;

  if (form.modrm) {
    if (pos >= code.size()) return truncated;
    const uint8_t modrm = code[pos++];
    form = GroupForm(twoByte, op, modrm, form);
    if (form.verdict != Verdict::kMovable) return {form.verdict, 0};
    const int mod = modrm >> 6;
    const int rm = modrm & 7;
    // Example: 8B 44 24 04 has ModRM 0x44 (mod 1, rm 4), then SIB 24, then one displacement byte
    // below, for a length of 4.
    if (mod != 3 && rm == 4) {  // SIB
      if (pos >= code.size()) return truncated;
      const uint8_t sib = code[pos++];
      if (mod == 0 && (sib & 7) == 5) pos += 4;  // no base: disp32
    } else if (mod == 0 && rm == 5) {
      pos += 4;  // absolute disp32 (32-bit code has no address-relative form)
    }
    // These add the displacement of mod 1 (1 byte) and mod 2 (4 bytes), also after a SIB byte; mod
    // 3 names a register and adds nothing.
    if (mod == 1) pos += 1;
    if (mod == 2) pos += 4;
  }
  // Example: for 83 EC 10, the opcode and ModRM give 2 bytes, and imm8 makes the length 3.
  pos += ImmediateSize(form.imm, operand16);
  // An overlong length counts as unknown even when the bytes are also too few.
  if (pos > kMaxInstructionSize) return unknown;
  if (pos > code.size()) return truncated;
  return {Verdict::kMovable, pos};
}

std::array<uint8_t, kJmpRel32Size> JmpRel32(uint32_t from, uint32_t to) {
  // Example: from 0x1000 to 0x2000 gives rel 0x2000 - 0x1005 = 0xFFB, so the bytes are E9 FB 0F 00
  // 00. Going backwards, the subtraction wraps to a negative rel32.
  const uint32_t rel = to - (from + static_cast<uint32_t>(kJmpRel32Size));  // wraps on purpose
  return {0xE9, static_cast<uint8_t>(rel), static_cast<uint8_t>(rel >> 8), static_cast<uint8_t>(rel >> 16),
          static_cast<uint8_t>(rel >> 24)};
}

bool IsHotPatchable(std::span<const uint8_t> padding, std::span<const uint8_t> head) {
  if (padding.size() != kHotPatchPaddingSize || head.size() < 2) return false;
  // An empty padding (unreadable) fails the size check, which leaves the entry form.
  const bool filler = std::all_of(padding.begin(), padding.end(), [](uint8_t b) { return b == 0x90 || b == 0xCC; });
  return filler && head[0] == 0x8B && head[1] == 0xFF;
}

namespace {

std::vector<uint8_t> Bytes(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

PatchPlan PlanHotPatch(const PatchSite& site, uint32_t replacement) {
  // The long jump sits in the 5 padding bytes just before the entry.
  const uint32_t padAt = site.entry - static_cast<uint32_t>(kHotPatchPaddingSize);
  const auto longJump = JmpRel32(padAt, replacement);
  PatchPlan plan;
  plan.kind = PlanKind::kHotPatch;
  // The replacement reaches the original at entry + 2, just past `mov edi,edi`, which the short
  // jump now covers.
  plan.original = site.entry + 2;
  plan.writes.push_back({padAt, Bytes(longJump), Bytes(site.padding)});
  // EB F9: jmp short to (entry + 2) - 7 = the long jump in the padding.
  plan.writes.push_back({site.entry, {0xEB, 0xF9}, Bytes(site.head.first(2))});
  return plan;
}

PatchPlan PlanEntry(const PatchSite& site, uint32_t replacement, uint32_t trampoline) {
  PatchPlan plan;
  size_t stolen = 0;
  // Example: for head 55 8B EC 83 EC 10, the loop covers 1, then 3, then 6 bytes, so stolen is 6
  // and whole instructions are moved.
  while (stolen < kJmpRel32Size) {
    const Instruction ins = Decode(site.head.subspan(stolen));
    if (ins.verdict != Verdict::kMovable) {
      // The verdict and offset of the first instruction that cannot be moved are reported. A head
      // that ends too early shows up here as kTruncated.
      plan.refusedFor = ins.verdict;
      plan.refusedAt = stolen;
      return plan;
    }
    stolen += ins.length;
  }
  plan.kind = PlanKind::kEntry;
  plan.stolen = stolen;
  plan.original = trampoline;
  plan.trampoline = Bytes(site.head.first(stolen));
  // The jump back sits right after the copied bytes and continues at the first instruction that
  // was not moved.
  const auto back = JmpRel32(trampoline + static_cast<uint32_t>(stolen), site.entry + static_cast<uint32_t>(stolen));
  plan.trampoline.insert(plan.trampoline.end(), back.begin(), back.end());

  std::vector<uint8_t> entry = Bytes(JmpRel32(site.entry, replacement));
  // With stolen 6, the entry gets the 5-byte jump plus one 0xCC.
  entry.resize(stolen, 0xCC);  // the rest of a cut instruction traps if anything ever lands there
  plan.writes.push_back({site.entry, std::move(entry), Bytes(site.head.first(stolen))});
  return plan;
}

}  // namespace

PatchPlan PlanPatch(const PatchSite& site, uint32_t replacement, uint32_t trampoline) {
  // With the hot-patch form, the trampoline address is not used.
  if (IsHotPatchable(site.padding, site.head)) return PlanHotPatch(site, replacement);
  return PlanEntry(site, replacement, trampoline);
}

}  // namespace verev::services::x86
