// Application-wide pieces of the framework: the module that holds the
// resources, and the message loop with its PreTranslateMessage step.
#pragma once

#include <windows.h>

namespace verev::fw {

class Window;

// Module whose resources (dialog templates, images) the framework loads: the
// executable's, into which every program of ours links the resource script.
HINSTANCE Instance() noexcept;

class MessageLoop {
 public:
  // Pumps messages until WM_QUIT and returns its exit code. An exception thrown
  // by a window procedure ends the loop and is rethrown here.
  static int Run();

  // Gets and handles one message, waiting for it. Returns false when it was
  // WM_QUIT (its code in `quitCode`; the message is consumed).
  static bool PumpOne(int& quitCode);

  // The PreTranslateMessage step for one message: asks the framework object of
  // the target window and of each of its ancestors (GetParent, so owners of
  // popups too), innermost first; when all decline and the target's top-level
  // window is a dialog of this thread without a framework object, runs
  // IsDialogMessage on it. True when consumed.
  static bool PreTranslate(MSG& msg);
};

}  // namespace verev::fw
