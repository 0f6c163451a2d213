// Which of the eight roles a verev process plays, decided once at start from
// the command line and the folder the executable runs from.
#pragma once

#include <cstdint>
#include <vector>

#include "base/text.h"

namespace verev {

enum class StartRole : int {
  kFirstRun = 0,      // downloaded copy: installs itself
  kChannel = 1,       // "/ZuvoD"
  kShortcut = 2,      // "/EfVintroD"
  kInstalled = 3,     // installed copy without a switch
  kUninstall = 4,     // "/uninst"
  kUpdate = 5,        // "/update"
  kGameTab = 6,       // "/newgm /<hall window> /<tab index>"
  kHallPage = 7,      // "/gmhall /<hall window>"
};

// What the command line hands to a game process. The hall window is carried as
// the 32-bit value of its handle, which is what crosses processes.
struct GameProcessArgs {
  uint32_t hallWindow = 0;
  int32_t tabIndex = 0;
};

struct StartInput {
  std::vector<u16> args;  // split by the Windows rules; args[0] names the executable
  u16 exePath;            // this executable's full path
  u16 commonAppData;      // the machine-wide application data folder
};

// The installation folder: "<machine-wide application data>\Vintro\GameLogin".
u16 InstallFolder(u16view commonAppData);

// Classifies the process. For the two game roles it also fills `game`
// (left untouched otherwise), which is all the state this function touches.
StartRole GetStartRole(const StartInput& input, GameProcessArgs& game);

// The value of a "/<number>" argument as read through a buffer of `bufferUnits`
// code units (terminator included): longer text is cut to fit, the first
// character is skipped whatever it is, the rest is read as a decimal number.
int32_t ParseSwitchValue(u16view arg, size_t bufferUnits);

// Command lines verev builds for its own copies: the full path in double
// quotes, then the switch and its arguments separated by single blanks.
u16 BuildSelfCommandLine(u16view exePath, const std::vector<u16>& switchAndArgs);
u16 NewGameCommandLine(u16view exePath, uint32_t hallWindow, int32_t tabIndex);

}  // namespace verev
