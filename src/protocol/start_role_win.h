// The role of this very process, from its real command line and folder.
#pragma once

#include "protocol/start_role.h"

namespace verev {

struct ProcessStart {
  StartRole role = StartRole::kFirstRun;
  GameProcessArgs game;  // the "/newgm" or "/gmhall" values; zero for other roles
};

ProcessStart ReadProcessStart();

}  // namespace verev
