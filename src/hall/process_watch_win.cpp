/*
 * Keeps a map from process id to an owned handle, with a flag for whether the hall started that
 * process. Add and Open fill the map, while Forget and CollectEnded remove entries.
 * TerminateStarted ends only the started processes and then clears everything.
 */
#include "hall/process_watch_win.h"

namespace verev::hall {

void ProcessWatch::Add(ProcessId id, fw::UniqueHandle process) {
  if (id == kUnknownProcess || !process) return;
  // An earlier entry under the same id is replaced and marked started.
  handles_[id] = Watched{std::move(process), true};
}

bool ProcessWatch::Open(ProcessId id) {
  if (id == kUnknownProcess) return false;
  if (Has(id)) return true;
  fw::UniqueHandle h(::OpenProcess(SYNCHRONIZE, FALSE, id));
  if (!h) return false;
  handles_[id] = Watched{std::move(h), false};
  return true;
}

void ProcessWatch::Forget(ProcessId id) { handles_.erase(id); }

std::vector<ProcessId> ProcessWatch::CollectEnded() {
  std::vector<ProcessId> ended;
  for (auto it = handles_.begin(); it != handles_.end();) {
    // A zero timeout only polls: a signalled process handle means that process has ended.
    if (::WaitForSingleObject(it->second.handle.get(), 0) == WAIT_OBJECT_0) {
      ended.push_back(it->first);
      it = handles_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

void ProcessWatch::TerminateStarted() {
  for (auto& [id, watched] : handles_) {
    if (watched.started) ::TerminateProcess(watched.handle.get(), 0);
  }
  handles_.clear();
}

ProcessId ProcessOfWindow(HWND window) {
  if (!window || !::IsWindow(window)) return kUnknownProcess;
  DWORD pid = 0;
  if (!::GetWindowThreadProcessId(window, &pid)) return kUnknownProcess;
  return pid;
}

}  // namespace verev::hall
