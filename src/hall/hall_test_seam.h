// Seams through which leak checks watch a running hall. They exist only in builds
// made with the CMake option VEREV_TEST_HOOKS; a release hall ignores these
// messages.
#pragma once

#include <cstdint>

namespace verev::hall::test_seam {

// Sent to the hall with wParam 0; the answer is what fw::CountGuiObjects finds in
// the hall's process: GDI objects in the low word, USER objects in bits 16-30, and
// bit 31 set when the system's own counters answered (not set under Wine, where
// they are counted in the handle tables). With wParam an OBJ_* type (1-14), the
// answer is the number of GDI objects of that type (fw::CountGdiObjectsOfType).
inline constexpr unsigned kWmGuiObjects = 0x8000 + 0x3A2;  // WM_APP + 0x3A2
inline constexpr uintptr_t EncodeGuiObjects(unsigned gdi, unsigned user, bool fromSystem) {
  return (gdi & 0xFFFFu) | (static_cast<uintptr_t>(user & 0x7FFFu) << 16) |
         (fromSystem ? (uintptr_t{1} << 31) : 0u);
}
inline constexpr unsigned GdiOf(uintptr_t answer) { return static_cast<unsigned>(answer & 0xFFFFu); }
inline constexpr unsigned UserOf(uintptr_t answer) { return static_cast<unsigned>((answer >> 16) & 0x7FFFu); }
inline constexpr bool FromSystem(uintptr_t answer) { return (answer >> 31) != 0; }

}  // namespace verev::hall::test_seam
