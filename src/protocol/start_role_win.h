// The role of this very process, from its real command line and folder.
#pragma once

#include "protocol/start_role.h"

namespace verev {

// Classifies this process and, for the game roles, stores the hall window
// and tab index in the process-wide values.
StartRole GetStartRoleOfThisProcess();

}  // namespace verev
