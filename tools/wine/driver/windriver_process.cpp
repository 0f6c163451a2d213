// Child processes owned by a test, and the kernel handle owner beneath them.
#include "windriver.h"

namespace verev::driver {

// Guards against self-move, then takes the other handle and closes any handle this one held.
Handle& Handle::operator=(Handle&& other) noexcept {
  if (this != &other) Reset(other.Release());
  return *this;
}

// Gives up ownership without closing, so the caller must close the handle.
HANDLE Handle::Release() {
  HANDLE h = h_;
  h_ = nullptr;
  return h;
}

// Closes the current handle first. INVALID_HANDLE_VALUE is stored as null, so both failure values
// look the same afterwards.
void Handle::Reset(HANDLE h) {
  if (h_ != nullptr) CloseHandle(h_);
  h_ = (h == INVALID_HANDLE_VALUE) ? nullptr : h;
}

// Quotes the executable so that paths with spaces survive. Arguments are appended verbatim, so the
// caller must quote them.
std::optional<Process> Process::Start(const std::wstring& exe, const std::wstring& arguments,
                                      const StartOptions& options) {
  // CreateProcessW may write into the command line, so it needs its own buffer.
  std::wstring commandLine = L"\"" + exe + L"\"";
  if (!arguments.empty()) commandLine += L" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (!options.showWindow) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
  }
  PROCESS_INFORMATION info{};
  const wchar_t* folder =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  // Handles are not inherited, and the child gets this process's environment.
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder, &startup, &info)) {
    return std::nullopt;
  }
  // Only the process handle is kept; the thread handle is not needed.
  CloseHandle(info.hThread);
  return Process(Handle(info.hProcess), info.dwProcessId);
}

// Any process this object already owns is terminated before the other one is taken over.
Process& Process::operator=(Process&& other) noexcept {
  if (this != &other) {
    Terminate();
    process_ = std::move(other.process_);
    id_ = other.id_;
  }
  return *this;
}

// Destroying a Process kills its child if it is still running, so a test cannot leave one behind.
Process::~Process() { Terminate(); }

bool Process::Running() const { return process_ && !WaitForExit(0); }

bool Process::WaitForExit(DWORD timeoutMs) const {
  return process_ && WaitForSingleObject(process_.Get(), timeoutMs) == WAIT_OBJECT_0;
}

// Returns a code only once the process has exited, so a still-running process gives nullopt rather
// than a placeholder code.
std::optional<DWORD> Process::ExitCode() const {
  DWORD code = 0;
  if (!WaitForExit(0) || !GetExitCodeProcess(process_.Get(), &code)) return std::nullopt;
  return code;
}

// Returns true when there is no process or it has already exited. Otherwise it kills the process
// and waits up to 5 seconds, returning false if it is still alive.
bool Process::Terminate(UINT exitCode) {
  if (!process_) return true;
  if (WaitForExit(0)) return true;
  TerminateProcess(process_.Get(), exitCode);
  return WaitForExit(5000);
}

// Overrides any processId in the query, so only windows of this process are found.
HWND Process::WaitForWindow(WindowQuery query, DWORD timeoutMs) const {
  query.processId = id_;
  HWND found = nullptr;
  // Stops early when the process dies: no window will come.
  WaitUntil([&] { return (found = FindTopWindow(query)) != nullptr || !Running(); }, timeoutMs);
  return found;
}

}  // namespace verev::driver
