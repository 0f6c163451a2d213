// Sending the account record to the hall, the one way every game process (and
// every test that plays one) does it.
#pragma once

#include <windows.h>

#include "base/text.h"

namespace verev::protocol {

// WM_COPYDATA to `hall`, naming `sender` (a window of the sending process) in
// wParam. Answers the hall's reply: non-zero when it accepted the record.
LRESULT SendAccountRecord(HWND hall, HWND sender, u16view record);

}  // namespace verev::protocol
