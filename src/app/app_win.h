// The application object: decides the role of this process and runs it.
#pragma once

#include <windows.h>

namespace verev {

// Runs the whole life of the process; returns the process exit code.
int RunApplication(HINSTANCE instance);

}  // namespace verev
