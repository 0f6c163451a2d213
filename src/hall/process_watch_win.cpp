#include "hall/process_watch_win.h"

namespace verev::hall {

void ProcessWatch::Add(ProcessId id, fw::UniqueHandle process) {
  if (id == kUnknownProcess || !process) return;
  handles_[id] = std::move(process);
}

bool ProcessWatch::Open(ProcessId id) {
  if (id == kUnknownProcess) return false;
  if (Has(id)) return true;
  fw::UniqueHandle h(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id));
  if (!h) h.reset(::OpenProcess(SYNCHRONIZE, FALSE, id));
  if (!h) return false;
  handles_[id] = std::move(h);
  return true;
}

void ProcessWatch::Forget(ProcessId id) { handles_.erase(id); }

std::vector<ProcessId> ProcessWatch::CollectEnded() {
  std::vector<ProcessId> ended;
  for (auto it = handles_.begin(); it != handles_.end();) {
    if (::WaitForSingleObject(it->second.get(), 0) == WAIT_OBJECT_0) {
      ended.push_back(it->first);
      it = handles_.erase(it);
    } else {
      ++it;
    }
  }
  return ended;
}

void ProcessWatch::TerminateAll() {
  for (auto& [id, h] : handles_) ::TerminateProcess(h.get(), 0);
  handles_.clear();
}

ProcessId ProcessOfWindow(HWND window) {
  if (!window || !::IsWindow(window)) return kUnknownProcess;
  DWORD pid = 0;
  if (!::GetWindowThreadProcessId(window, &pid)) return kUnknownProcess;
  return pid;
}

}  // namespace verev::hall
