/*
 * Decides a process's start role from the first command-line argument. Without a known switch, it
 * checks whether the executable lies inside the install folder. Arguments and paths are cut as the
 * fixed-size buffers would cut them, so the results match what those buffers would hold. The
 * switch table is searched in order, and only the two game roles read the next arguments into
 * GameProcessArgs. It also builds the quoted command line a hall uses to start a game-tab copy of
 * itself.
 */
#include "protocol/start_role.h"

#include <array>
#include <string>

namespace verev {
namespace {

// Every path the role test reads goes through a 260-unit buffer.
constexpr size_t kPathUnits = 260;
// A hall-handle argument keeps at most 15 units, its leading '/' included, and a tab argument at
// most 7.
constexpr size_t kHallArgUnits = 16;
constexpr size_t kTabArgUnits = 8;

struct SwitchRole {
  const char16_t* text;
  StartRole role;
};

// Order matters: the first match decides.
constexpr std::array<SwitchRole, 6> kSwitches{{
    {u"/ZuvoD", StartRole::kChannel},
    {u"/EfVintroD", StartRole::kShortcut},
    {u"/uninst", StartRole::kUninstall},
    {u"/update", StartRole::kUpdate},
    {u"/newgm", StartRole::kGameTab},
    {u"/gmhall", StartRole::kHallPage},
}};

// One unit is held back for the terminator: a 260-unit buffer keeps 259.
u16view FitBuffer(u16view s, size_t units) { return s.substr(0, units - 1); }

// A missing argument reads as empty, which ParseSwitchValue turns into 0.
u16view ArgOrEmpty(const std::vector<u16>& args, size_t i) {
  return i < args.size() ? u16view(args[i]) : u16view();
}

}  // namespace

u16 InstallFolder(u16view commonAppData) { return u16(commonAppData) + u"\\Vintro\\GameLogin"; }

int32_t ParseSwitchValue(u16view arg, size_t bufferUnits) {
  const u16view held = FitBuffer(arg, bufferUnits);
  if (held.empty()) return 0;
  // The first unit is dropped whatever it is: "/123" gives 123, and "/" gives the value of an
  // empty text.
  return ParseLeadingInt(held.substr(1));
}

StartRole GetStartRole(const StartInput& input, GameProcessArgs& game) {
  if (input.args.size() >= 2) {
    for (const auto& sw : kSwitches) {
      // Only args[1] is checked, case-insensitively and as a whole; a switch in a later position
      // is ignored.
      if (!EqualsNoCase(input.args[1], sw.text)) continue;
      if (sw.role == StartRole::kGameTab) {
        game.hallWindow = static_cast<uint32_t>(ParseSwitchValue(ArgOrEmpty(input.args, 2), kHallArgUnits));
        game.tabIndex = ParseSwitchValue(ArgOrEmpty(input.args, 3), kTabArgUnits);
      } else if (sw.role == StartRole::kHallPage) {
        game.hallWindow = static_cast<uint32_t>(ParseSwitchValue(ArgOrEmpty(input.args, 2), kHallArgUnits));
        // The hall page always takes tab 0; no tab argument is read.
        game.tabIndex = 0;
      }
      return sw.role;
    }
  }
  const u16 exe = AsciiUpper(FitBuffer(input.exePath, kPathUnits));
  const u16 folder = AsciiUpper(FitBuffer(InstallFolder(input.commonAppData), kPathUnits));
  // A substring test on the upper-cased paths, so an executable in any subfolder of the install
  // folder also counts as installed.
  return exe.find(folder) != u16::npos ? StartRole::kInstalled : StartRole::kFirstRun;
}

u16 BuildSelfCommandLine(u16view exePath, const std::vector<u16>& switchAndArgs) {
  // Quoting the path keeps any blanks in it inside one argument; the switch and its values are
  // appended without quotes.
  u16 line = u"\"" + u16(exePath) + u"\"";
  for (const auto& part : switchAndArgs) line += u" " + part;
  return line;
}

u16 NewGameCommandLine(u16view exePath, uint32_t hallWindow, int32_t tabIndex) {
  const auto number = [](int64_t v) {
    const std::string s = std::to_string(v);
    return u"/" + FromAscii(s);
  };
  // The handle goes out as a signed number, which the receiver's parse reads back
  // to the same 32 bits.
  return BuildSelfCommandLine(exePath, {u"/newgm", number(static_cast<int32_t>(hallWindow)), number(tabIndex)});
}

}  // namespace verev
