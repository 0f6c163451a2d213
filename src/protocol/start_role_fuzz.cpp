// The command line a process starts with decides its role. Whatever the words,
// the role is one of the eight, only the game roles read the hall and tab
// arguments, and the line the hall builds for a game tab reads back the same.
#include <cstddef>
#include <cstdint>

#include "base/fuzz_input.h"
#include "protocol/start_role.h"

using namespace verev;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const uint32_t hall = in.Uint32();
  const int32_t tab = in.Byte();
  StartInput input;
  input.exePath = in.Field();
  input.commonAppData = in.Field();
  input.args.push_back(input.exePath);
  while (!in.Empty() && input.args.size() < 8) input.args.push_back(in.Field());

  GameProcessArgs game{0xDEADBEEF, -7};
  const StartRole role = GetStartRole(input, game);
  const int r = static_cast<int>(role);
  VEREV_FUZZ_CHECK(r >= 0 && r <= 7);
  if (role != StartRole::kGameTab && role != StartRole::kHallPage)
    VEREV_FUZZ_CHECK(game.hallWindow == 0xDEADBEEF && game.tabIndex == -7);
  if (role == StartRole::kHallPage) VEREV_FUZZ_CHECK(game.tabIndex == 0);
  if (input.args.size() < 2) VEREV_FUZZ_CHECK(role == StartRole::kFirstRun || role == StartRole::kInstalled);
  for (const u16& a : input.args) (void)ParseSwitchValue(a, 1 + in.Byte() % 300);

  // The hall's own line for a tab, split at its blanks as the new process sees it.
  const u16 line = NewGameCommandLine(u"C:\\verev.exe", hall, tab);
  StartInput child{{u"\"C:\\verev.exe\""}, u"C:\\verev.exe", u"C:\\ProgramData"};
  for (size_t start = line.find(u' ') + 1; start != 0;) {
    const size_t blank = line.find(u' ', start);
    child.args.push_back(line.substr(start, blank == u16::npos ? u16::npos : blank - start));
    start = blank + 1;
  }
  GameProcessArgs read;
  VEREV_FUZZ_CHECK(GetStartRole(child, read) == StartRole::kGameTab);
  VEREV_FUZZ_CHECK(read.hallWindow == hall && read.tabIndex == tab);
  return 0;
}
