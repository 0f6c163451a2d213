// A child control (button, static, progress bar, ...) owned by a C++ object that
// sees its messages by subclassing the existing window.
#pragma once

#include <windows.h>

#include "fw/window_win.h"

namespace verev::fw {

class Control : public Window {
 public:
  Control() noexcept = default;
  // Undoes the subclassing; the window itself belongs to its parent.
  ~Control() override;

  // Starts routing the messages of `hwnd` to this object; the window keeps its
  // own procedure as default processing (DefaultProc). Calls OnSubclassed.
  bool Subclass(HWND hwnd);

  int id() const noexcept { return ::GetDlgCtrlID(hwnd()); }

 protected:
  // Called once the control is bound (a place to adjust styles before use).
  virtual void OnSubclassed() {}
};

}  // namespace verev::fw
