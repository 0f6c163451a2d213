// The game page's "entergame" command. The client key becomes a file name in
// the installation folder and the download address goes to the shell, so
// whatever the page sends, a started client is "<folder>\<key>.exe" with a key
// of letters, digits, '_' and '-' only, and the address is a web address.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "base/fuzz_input.h"
#include "game/enter_game.h"

using namespace verev;
using namespace verev::game;

namespace {

bool IsKeyUnit(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' ||
         c == u'-';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const u16 folder = in.Field();
  const u16 url = in.RestText();
  const u16 home = u"http://127.0.0.1:18173/";

  const EnterGameCommand cmd = ParseEnterGame(url, home);
  switch (cmd.action) {
    case EnterGameAction::kNotACommand:
      VEREV_FUZZ_CHECK(url.find(kEnterGameMarker) == u16::npos);
      VEREV_FUZZ_CHECK(cmd.clientKey.empty() && cmd.downloadUrl.empty());
      break;
    case EnterGameAction::kRefused:
      VEREV_FUZZ_CHECK(url.find(kEnterGameMarker) != u16::npos);
      VEREV_FUZZ_CHECK(cmd.clientKey.empty() && cmd.downloadUrl.empty());
      break;
    case EnterGameAction::kStartClient: {
      VEREV_FUZZ_CHECK(!cmd.clientKey.empty());
      VEREV_FUZZ_CHECK(std::all_of(cmd.clientKey.begin(), cmd.clientKey.end(), IsKeyUnit));
      VEREV_FUZZ_CHECK(IsSafeClientKey(cmd.clientKey));
      VEREV_FUZZ_CHECK(!(cmd.clientKey[0] >= u'a' && cmd.clientKey[0] <= u'z'));
      VEREV_FUZZ_CHECK(cmd.downloadUrl == home || IsWebAddress(cmd.downloadUrl));
      const u16 path = ClientExePath(folder, cmd.clientKey);
      if (!path.empty()) {
        VEREV_FUZZ_CHECK(path.size() < 260);
        VEREV_FUZZ_CHECK(path == folder + u"\\" + cmd.clientKey + u".exe");
      }
      break;
    }
  }
  return 0;
}
