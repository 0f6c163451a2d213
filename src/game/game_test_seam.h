// Seams through which tests watch a running game process. They exist only in builds
// made with the CMake option VEREV_TEST_HOOKS; a release frame ignores these
// messages.
#pragma once

#include <cstdint>

namespace verev::game::test_seam {

// Sent to the frame; the answer says what the process applied of the hall's mute
// state: low word 0 nothing yet, 1 sound on, 2 muted; high word how many times a
// state was applied.
inline constexpr unsigned kWmAppliedMute = 0x8000 + 0x3A1;  // WM_APP + 0x3A1
inline constexpr uintptr_t EncodeAppliedMute(bool any, bool muted, unsigned count) {
  return (any ? (muted ? 2u : 1u) : 0u) | (static_cast<uintptr_t>(count & 0xFFFF) << 16);
}

// WM_COPYDATA to the frame with this dwData and the UTF-16 text "title\naddress":
// the page view takes them as a title change and a completed navigation, which the
// browser control cannot deliver where it has no HTML engine.
inline constexpr uintptr_t kCopyDataPageLoaded = 0x5EA10AD;

}  // namespace verev::game::test_seam
