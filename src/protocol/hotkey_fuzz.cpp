// A stored hotkey is text in "Statistic.ini" that any program may have written.
// Reading it never fails, what is written back reads the same, and every
// switched-off setting shows as such.
#include <cstddef>
#include <cstdint>

#include "base/fuzz_input.h"
#include "protocol/hotkey.h"

using namespace verev;
using namespace verev::protocol;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const u16 stored = in.RestText();
  const HotkeySetting key = ParseHotkeyValue(stored);
  const u16 written = FormatHotkeyValue(key);
  VEREV_FUZZ_CHECK(written.size() < kHotkeyValueUnits);
  VEREV_FUZZ_CHECK(ParseHotkeyValue(written) == key);
  if (stored.find(u',') == u16::npos) VEREV_FUZZ_CHECK(key.vk == 0);

  const u16 shown = FormatHotkey(key.vk, key.modifiers);
  if (key.vk == 0) VEREV_FUZZ_CHECK(shown == u"\u65E0");
  else VEREV_FUZZ_CHECK(shown.ends_with(GetKeyName(key.vk)));
  (void)IsCapturableKey(key.vk);
  VEREV_FUZZ_CHECK(!HotkeyMatches(key, 0, key.modifiers));
  return 0;
}
