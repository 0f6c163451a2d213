// The platform addresses for this process: the built-in ones, with a test
// installation's platform.ini beside the executable applied on top.
#pragma once

#include "net/platform_config.h"

namespace verev {

PlatformConfig LoadPlatformConfig();

}  // namespace verev
