/*
 * Binds a Control object to an existing window and unbinds it.
 */
#include "fw/control_win.h"

namespace verev::fw {

Control::~Control() { Detach(); }

bool Control::Subclass(HWND hwnd) {
  if (!Attach(hwnd)) return false;
  OnSubclassed();
  return true;
}

}  // namespace verev::fw
