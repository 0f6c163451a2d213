// The update configuration is whatever the update server answered. Reading it
// as the INI reader would never reads outside the bytes, keeps every value
// within its buffer and stops a value at a NUL, as the API's string ends there.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/fuzz_input.h"
#include "net/update_config.h"

using namespace verev;
using namespace verev::net;

namespace {

// Latin-1 stands in for the ANSI code page: one unit per byte.
u16 Latin1(std::string_view bytes) {
  u16 out;
  for (char c : bytes) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const size_t limit = in.Byte();
  const size_t split = in.Byte();
  const std::string_view text = in.RestBytes();

  const UpdateConfigValues values = ParseUpdateConfig(text, Latin1);
  VEREV_FUZZ_CHECK(values.versionKey.size() <= 63 && values.updateAddress.size() <= 511);
  VEREV_FUZZ_CHECK(values.versionKey.find(u'\0') == u16::npos);
  VEREV_FUZZ_CHECK(values.updateAddress.find(u'\0') == u16::npos);

  // Names taken from the text itself reach sections and keys the fixed ones do not.
  const std::string_view section = text.substr(0, std::min(text.size(), split % 8));
  const std::string_view key = text.substr(section.size(), std::min(text.size() - section.size(), split / 32));
  const u16 value = ReadIniValue(text, section, key, limit, Latin1);
  VEREV_FUZZ_CHECK(value.size() <= limit);
  VEREV_FUZZ_CHECK(value.find(u'\0') == u16::npos);

  // Collected in chunks, the body never passes its bound.
  BoundedBody body(kUpdateConfigMaxBytes / 64);
  for (size_t at = 0; at < text.size(); at += 97) {
    const std::string_view chunk = text.substr(at, 97);
    const size_t before = body.Bytes().size();
    const bool kept = body.Append({reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size()});
    VEREV_FUZZ_CHECK(body.Bytes().size() <= kUpdateConfigMaxBytes / 64);
    VEREV_FUZZ_CHECK(body.Bytes().size() == (kept ? before + chunk.size() : before));
  }
  return 0;
}
