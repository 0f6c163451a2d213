// Handles of the game processes that have not become tabs yet, so the hall
// learns when one of them ends without ever showing a frame (crashed, killed,
// or gave up its login) and can release what it held for it.
//
// The hall polls rather than waits: a handful of handles checked on a timer
// costs nothing and keeps every change on the hall's own thread.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

#include "fw/handles_win.h"
#include "hall/tab_model.h"

namespace verev::hall {

class ProcessWatch {
 public:
  // Takes ownership of a process handle (from CreateProcessW).
  void Add(ProcessId id, fw::UniqueHandle process);
  // Opens a process the hall did not start itself (a record from a sender it
  // has no handle for), with the right to wait for it only: the hall never ends
  // a process it did not start. False when it cannot be opened.
  bool Open(ProcessId id);
  bool Has(ProcessId id) const { return handles_.count(id) != 0; }
  // Stops watching (the process became a tab); its handle is closed.
  void Forget(ProcessId id);
  // The watched processes that have ended since the last call; they are forgotten.
  std::vector<ProcessId> CollectEnded();
  // Ends every watched process the hall started (the hall is closing); all
  // handles are closed.
  void TerminateStarted();
  bool Empty() const { return handles_.empty(); }

 private:
  struct Watched {
    fw::UniqueHandle handle;
    bool started = false;  // from Add: the hall created it
  };
  std::map<ProcessId, Watched> handles_;
};

// The process behind a window handle value, kUnknownProcess for none. The
// sender of an account record names its window in WM_COPYDATA's wParam; a
// frame is its own announcement.
ProcessId ProcessOfWindow(HWND window);

}  // namespace verev::hall
