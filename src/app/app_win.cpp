#include "app/app_win.h"

namespace verev {

int RunApplication(HINSTANCE) { return 0; }

}  // namespace verev
