#include "services/x86_patch.h"

#include <gtest/gtest.h>

#include <string>

namespace verev::services::x86 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Function starts written out instruction by instruction; decoding the joined bytes
// must find exactly these boundaries.
TEST(X86Decode, FindsTheBoundariesOfCommonPrologues) {
  struct Case {
    const char* name;
    std::vector<Bytes> instructions;
  };
  const Case cases[] = {
      {"hot-patchable: mov edi,edi; push ebp; mov ebp,esp; sub esp,0x10",
       {{0x8B, 0xFF}, {0x55}, {0x8B, 0xEC}, {0x83, 0xEC, 0x10}}},
      {"gcc frame: push ebp; mov ebp,esp; push edi; push esi; push ebx; sub esp,0x2c",
       {{0x55}, {0x89, 0xE5}, {0x57}, {0x56}, {0x53}, {0x83, 0xEC, 0x2C}}},
      {"no frame: push ebx; sub esp,0x18; mov eax,[esp+0x20]; mov ecx,[esp+8]",
       {{0x53}, {0x83, 0xEC, 0x18}, {0x8B, 0x44, 0x24, 0x20}, {0x8B, 0x4C, 0x24, 0x08}}},
      {"large frame: sub esp,0x100; mov eax,0x12345678; mov eax,[ebp+8]",
       {{0x81, 0xEC, 0x00, 0x01, 0x00, 0x00}, {0xB8, 0x78, 0x56, 0x34, 0x12}, {0x8B, 0x45, 0x08}}},
      {"SEH frame: push -1; push handler; mov eax,fs:[0]; push eax; mov fs:[0],esp",
       {{0x6A, 0xFF},
        {0x68, 0x10, 0x20, 0x30, 0x40},
        {0x64, 0xA1, 0x00, 0x00, 0x00, 0x00},
        {0x50},
        {0x64, 0x89, 0x25, 0x00, 0x00, 0x00, 0x00}}},
      {"aligned main: lea ecx,[esp+4]; and esp,-16; push dword [ecx-4]",
       {{0x8D, 0x4C, 0x24, 0x04}, {0x83, 0xE4, 0xF0}, {0xFF, 0x71, 0xFC}}},
      {"endbr32; push ebp; mov ebp,esp", {{0xF3, 0x0F, 0x1E, 0xFB}, {0x55}, {0x89, 0xE5}}},
      {"padding nops",
       {{0x66, 0x90},
        {0x0F, 0x1F, 0x40, 0x00},
        {0x0F, 0x1F, 0x44, 0x00, 0x00},
        {0x8D, 0x76, 0x00},
        {0x8D, 0xB4, 0x26, 0x00, 0x00, 0x00, 0x00}}},
      {"stores: mov dword [ebp-4],0; mov word [ebp-8],1; mov dword [esp],imm32",
       {{0xC7, 0x45, 0xFC, 0x00, 0x00, 0x00, 0x00},
        {0x66, 0xC7, 0x45, 0xF8, 0x01, 0x00},
        {0xC7, 0x04, 0x24, 0x11, 0x22, 0x33, 0x44}}},
      {"absolute operands: mov ecx,[addr]; mov eax,[eax*4+addr]; mov eax,[addr]; mov [addr],eax",
       {{0x8B, 0x0D, 0x00, 0x30, 0x40, 0x00},
        {0x8B, 0x04, 0x85, 0x00, 0x30, 0x40, 0x00},
        {0xA1, 0x00, 0x30, 0x40, 0x00},
        {0xA3, 0x00, 0x30, 0x40, 0x00}}},
      {"tests and arithmetic: test byte [addr],1; test dword [ebp+8],imm32; neg eax; shl eax,2; shl eax,1",
       {{0xF6, 0x05, 0x00, 0x30, 0x40, 0x00, 0x01},
        {0xF7, 0x45, 0x08, 0x00, 0x00, 0x00, 0x80},
        {0xF7, 0xD8},
        {0xC1, 0xE0, 0x02},
        {0xD1, 0xE0}}},
      {"xor eax,eax twice; movzx eax,byte [ebp+8]; cmp eax,imm32; and al,0x7f",
       {{0x33, 0xC0}, {0x31, 0xC0}, {0x0F, 0xB6, 0x45, 0x08}, {0x3D, 0x00, 0x01, 0x00, 0x00}, {0x24, 0x7F}}},
      {"enter 16,0; imul eax,[ebp+8],12; push [ebp+8]; 16-bit mov ax,imm16",
       {{0xC8, 0x10, 0x00, 0x00}, {0x6B, 0x45, 0x08, 0x0C}, {0xFF, 0x75, 0x08}, {0x66, 0xB8, 0x34, 0x12}}},
      {"rep stosd; cld; pushfd", {{0xF3, 0xAB}, {0xFC}, {0x9C}}},
  };
  for (const Case& c : cases) {
    const Bytes code = Join(c.instructions);
    size_t at = 0;
    for (const Bytes& expected : c.instructions) {
      const Instruction ins = Decode(std::span(code).subspan(at));
      ASSERT_EQ(ins.verdict, Verdict::kMovable) << c.name << " at " << at;
      ASSERT_EQ(ins.length, expected.size()) << c.name << " at " << at;
      at += ins.length;
    }
  }
}

TEST(X86Decode, RefusesWhatCannotBeMovedOrIsNotKnown) {
  struct Case {
    Bytes code;
    Verdict verdict;
  };
  const Case cases[] = {
      {{0xE8, 0x00, 0x10, 0x00, 0x00}, Verdict::kRelative},        // call rel32
      {{0xE9, 0x00, 0x10, 0x00, 0x00}, Verdict::kRelative},        // jmp rel32 (someone else's patch)
      {{0xEB, 0xF9}, Verdict::kRelative},                          // jmp short (a hot patch in place)
      {{0x74, 0x05}, Verdict::kRelative},                          // je short
      {{0x3E, 0x74, 0x05}, Verdict::kRelative},                    // je with a branch hint
      {{0x0F, 0x84, 0x00, 0x01, 0x00, 0x00}, Verdict::kRelative},  // je near
      {{0xE3, 0x02}, Verdict::kRelative},                          // jecxz
      {{0xE2, 0xFE}, Verdict::kRelative},                          // loop
      {{0xFF, 0x25, 0x00, 0x30, 0x40, 0x00}, Verdict::kControlFlow},  // jmp [import slot]
      {{0xFF, 0x15, 0x00, 0x30, 0x40, 0x00}, Verdict::kControlFlow},  // call [addr]
      {{0xFF, 0xE0}, Verdict::kControlFlow},                          // jmp eax
      {{0xC3}, Verdict::kControlFlow},
      {{0xC2, 0x08, 0x00}, Verdict::kControlFlow},
      {{0xF3, 0xC3}, Verdict::kControlFlow},  // rep ret
      {{0xCC}, Verdict::kControlFlow},        // a breakpoint
      {{0xCD, 0x2E}, Verdict::kControlFlow},
      {{0xD9, 0xEE}, Verdict::kUnknown},        // fldz: x87 is not in the table
      {{0x0F, 0x57, 0xC0}, Verdict::kUnknown},  // xorps
      {{0x67, 0x8B, 0x00}, Verdict::kUnknown},  // 16-bit addressing
      {{0xF0, 0x01, 0x01}, Verdict::kUnknown},  // lock add
      {{0xF3, 0x8B, 0xC0}, Verdict::kUnknown},  // rep on a plain mov
      {{0x8D, 0xC0}, Verdict::kUnknown},        // lea with a register operand
      {{0xFF, 0xF8}, Verdict::kUnknown},        // FF /7
      {{0xC7, 0xC8, 0x00, 0x00, 0x00, 0x00}, Verdict::kUnknown},  // C7 /1: not a mov
      {{0x8F, 0xC8}, Verdict::kUnknown},                          // 8F /1
      {{0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x90},
       Verdict::kUnknown},                      // longer than 15 bytes
      {{}, Verdict::kTruncated},
      {{0x8B}, Verdict::kTruncated},
      {{0x8B, 0x44, 0x24}, Verdict::kTruncated},
      {{0x81, 0xEC, 0x00, 0x01}, Verdict::kTruncated},
      {{0x64}, Verdict::kTruncated},
      {{0x0F}, Verdict::kTruncated},
      {{0x8B, 0x04}, Verdict::kTruncated},  // SIB byte missing
  };
  for (const Case& c : cases) {
    std::string hex;
    for (uint8_t b : c.code) hex += std::to_string(b) + " ";
    EXPECT_EQ(Decode(c.code).verdict, c.verdict) << hex;
  }
}

TEST(X86Jump, Rel32CountsFromTheEndOfTheJumpAndWraps) {
  struct Case {
    uint32_t from, to;
    std::array<uint8_t, 5> bytes;
  };
  const Case cases[] = {
      {0x7C901000, 0x00401000, {0xE9, 0xFB, 0xFF, 0xAF, 0x83}},
      {0x00A00005, 0x7C901005, {0xE9, 0xFB, 0x0F, 0xF0, 0x7B}},
      {0x2000, 0x1000, {0xE9, 0xFB, 0xEF, 0xFF, 0xFF}},
      {0x1000, 0x1000, {0xE9, 0xFB, 0xFF, 0xFF, 0xFF}},
      {0x1000, 0x1005, {0xE9, 0x00, 0x00, 0x00, 0x00}},
      {0xFFFFFFF0, 0x00000010, {0xE9, 0x1B, 0x00, 0x00, 0x00}},
  };
  for (const Case& c : cases) EXPECT_EQ(JmpRel32(c.from, c.to), c.bytes) << std::hex << c.from << " -> " << c.to;
}

constexpr uint32_t kEntry = 0x7C901000;
constexpr uint32_t kTrampoline = 0x00A00000;
constexpr uint32_t kReplacement = 0x00401000;

TEST(X86Plan, EntryFormMovesWholeInstructionsAndJumpsBack) {
  struct Case {
    const char* name;
    Bytes head;
    size_t stolen;
  };
  const Case cases[] = {
      {"mov edi,edi; push ebp; mov ebp,esp", {0x8B, 0xFF, 0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10}, 5},
      {"push ebp; mov ebp,esp; push edi; push esi", {0x55, 0x89, 0xE5, 0x57, 0x56, 0x53, 0x83, 0xEC}, 5},
      {"push ebx; sub esp,0x18; mov eax,[esp+0x20]", {0x53, 0x83, 0xEC, 0x18, 0x8B, 0x44, 0x24, 0x20, 0xC3}, 8},
      {"mov eax,imm32 is exactly 5", {0xB8, 0x01, 0x00, 0x00, 0x00, 0xC3}, 5},
      {"push -1; push handler", {0x6A, 0xFF, 0x68, 0x10, 0x20, 0x30, 0x40, 0x64}, 7},
  };
  for (const Case& c : cases) {
    const PatchPlan plan = PlanPatch({kEntry, c.head, {}}, kReplacement, kTrampoline);
    ASSERT_EQ(plan.kind, PlanKind::kEntry) << c.name;
    EXPECT_EQ(plan.stolen, c.stolen) << c.name;
    EXPECT_EQ(plan.original, kTrampoline) << c.name;

    Bytes trampoline(c.head.begin(), c.head.begin() + c.stolen);
    const auto back = JmpRel32(kTrampoline + c.stolen, kEntry + c.stolen);
    trampoline.insert(trampoline.end(), back.begin(), back.end());
    EXPECT_EQ(plan.trampoline, trampoline) << c.name;

    ASSERT_EQ(plan.writes.size(), 1u) << c.name;
    const Write& w = plan.writes[0];
    EXPECT_EQ(w.address, kEntry);
    EXPECT_EQ(w.original, Bytes(c.head.begin(), c.head.begin() + c.stolen)) << c.name;
    Bytes entry{0xE9, 0xFB, 0xFF, 0xAF, 0x83};  // to kReplacement
    entry.resize(c.stolen, 0xCC);
    EXPECT_EQ(w.bytes, entry) << c.name;
  }
}

TEST(X86Plan, TrampolineJumpBackLandsBehindTheMovedBytes) {
  const Bytes head{0x55, 0x8B, 0xEC, 0x83, 0xEC, 0x10, 0x53};
  const PatchPlan plan = PlanPatch({kEntry, head, {}}, kReplacement, kTrampoline);
  ASSERT_EQ(plan.kind, PlanKind::kEntry);
  ASSERT_EQ(plan.trampoline.size(), 6u + 5u);
  // Decode the jump as the processor would: target = end of the jump + rel32.
  const uint8_t* j = plan.trampoline.data() + 6;
  ASSERT_EQ(j[0], 0xE9);
  const uint32_t rel = j[1] | j[2] << 8 | j[3] << 16 | static_cast<uint32_t>(j[4]) << 24;
  EXPECT_EQ(kTrampoline + 6 + 5 + rel, kEntry + 6);
}

TEST(X86Plan, EntryFormRefusesAndSaysWhere) {
  struct Case {
    const char* name;
    Bytes head;
    Verdict verdict;
    size_t at;
  };
  const Case cases[] = {
      {"already patched by a jump", {0xE9, 0x00, 0x10, 0x00, 0x00, 0x90}, Verdict::kRelative, 0},
      {"call inside the first 5 bytes", {0x55, 0xE8, 0x00, 0x00, 0x00, 0x00}, Verdict::kRelative, 1},
      {"early conditional return", {0x55, 0x8B, 0xEC, 0x74, 0x05, 0x90}, Verdict::kRelative, 3},
      {"jcc near", {0x55, 0x89, 0xE5, 0x0F, 0x84, 0x00, 0x01, 0x00, 0x00}, Verdict::kRelative, 3},
      {"import thunk", {0xFF, 0x25, 0x00, 0x30, 0x40, 0x00}, Verdict::kControlFlow, 0},
      {"function shorter than the jump", {0x33, 0xC0, 0xC3, 0x90, 0x90, 0x90}, Verdict::kControlFlow, 2},
      {"unknown instruction", {0x55, 0xD9, 0xEE, 0x90, 0x90}, Verdict::kUnknown, 1},
      {"too few bytes read", {0x55, 0x8B, 0xEC}, Verdict::kTruncated, 3},
      {"last instruction cut by the read", {0x53, 0x83, 0xEC, 0x18, 0x8B, 0x44}, Verdict::kTruncated, 4},
  };
  for (const Case& c : cases) {
    const PatchPlan plan = PlanPatch({kEntry, c.head, {}}, kReplacement, kTrampoline);
    EXPECT_EQ(plan.kind, PlanKind::kRefused) << c.name;
    EXPECT_EQ(plan.refusedFor, c.verdict) << c.name;
    EXPECT_EQ(plan.refusedAt, c.at) << c.name;
    EXPECT_TRUE(plan.writes.empty()) << c.name;
    EXPECT_TRUE(plan.trampoline.empty()) << c.name;
  }
}

TEST(X86Plan, HotPatchFormUsesThePaddingAndAShortJump) {
  const Bytes head{0x8B, 0xFF, 0x55, 0x8B, 0xEC};
  for (const Bytes& padding : {Bytes{0x90, 0x90, 0x90, 0x90, 0x90}, Bytes{0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
                               Bytes{0xCC, 0x90, 0xCC, 0x90, 0x90}}) {
    const PatchPlan plan = PlanPatch({kEntry, head, padding}, kReplacement, kTrampoline);
    ASSERT_EQ(plan.kind, PlanKind::kHotPatch);
    EXPECT_EQ(plan.original, kEntry + 2);  // behind mov edi,edi
    EXPECT_TRUE(plan.trampoline.empty());
    ASSERT_EQ(plan.writes.size(), 2u);

    EXPECT_EQ(plan.writes[0].address, kEntry - 5);  // the long jump goes in first
    EXPECT_EQ(plan.writes[0].bytes, (Bytes{0xE9, 0x00, 0x00, 0xB0, 0x83}));
    EXPECT_EQ(plan.writes[0].original, padding);

    EXPECT_EQ(plan.writes[1].address, kEntry);
    EXPECT_EQ(plan.writes[1].bytes, (Bytes{0xEB, 0xF9}));
    EXPECT_EQ(plan.writes[1].original, (Bytes{0x8B, 0xFF}));
    // The short jump lands on the long one: entry + 2 + int8(F9).
    EXPECT_EQ(kEntry + 2 + static_cast<int8_t>(plan.writes[1].bytes[1]), kEntry - 5);
  }
}

TEST(X86Plan, HotPatchNeedsFillerPaddingAndMovEdiEdi) {
  const Bytes head{0x8B, 0xFF, 0x55, 0x8B, 0xEC};
  const Bytes fill{0x90, 0x90, 0x90, 0x90, 0x90};
  EXPECT_TRUE(IsHotPatchable(fill, head));
  EXPECT_FALSE(IsHotPatchable(Bytes{0xC3, 0x90, 0x90, 0x90, 0x90}, head));  // end of the previous function
  EXPECT_FALSE(IsHotPatchable(Bytes{0x90, 0x90, 0x90, 0x90, 0x00}, head));
  EXPECT_FALSE(IsHotPatchable(Bytes{}, head));                              // padding not readable
  EXPECT_FALSE(IsHotPatchable(Bytes{0x90, 0x90, 0x90, 0x90}, head));
  EXPECT_FALSE(IsHotPatchable(fill, Bytes{0x89, 0xFF, 0x55, 0x8B, 0xEC}));  // the other mov edi,edi encoding
  EXPECT_FALSE(IsHotPatchable(fill, Bytes{0x55, 0x8B, 0xEC, 0x90, 0x90}));
  EXPECT_FALSE(IsHotPatchable(fill, Bytes{0x8B}));

  // Without usable padding, the same prologue takes the entry form.
  const PatchPlan plan = PlanPatch({kEntry, head, Bytes{0xC3, 0x90, 0x90, 0x90, 0x90}}, kReplacement, kTrampoline);
  EXPECT_EQ(plan.kind, PlanKind::kEntry);
  EXPECT_EQ(plan.stolen, 5u);
}

}  // namespace
}  // namespace verev::services::x86
