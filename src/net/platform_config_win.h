// The platform addresses for a test build: the built-in ones, with a test
// installation's platform.ini beside the executable applied on top. Only a
// build with test hooks calls it (see main_win.cpp).
#pragma once

#include "net/platform_config.h"

namespace verev {

PlatformConfig LoadPlatformConfig();

}  // namespace verev
