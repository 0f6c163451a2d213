// Helpers shared by the hall's Win32 tests, which start echo_window.exe in the
// part of a game process.
#pragma once

#include <windows.h>

#include <string>

namespace verev::hall::test_support {

// A file beside the running test program.
inline std::wstring BesideThisProgram(const wchar_t* name) {
  wchar_t exe[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring path(exe);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

struct WindowSearch {
  DWORD pid;
  HWND found;
};

inline BOOL CALLBACK FindVisibleWindowOf(HWND h, LPARAM lp) {
  auto* s = reinterpret_cast<WindowSearch*>(lp);
  DWORD owner = 0;
  ::GetWindowThreadProcessId(h, &owner);
  if (owner != s->pid || !::IsWindowVisible(h)) return TRUE;
  s->found = h;
  return FALSE;
}

// The first visible top-level window of process `pid`, polled for up to 5 s.
inline HWND WaitForVisibleWindowOf(DWORD pid) {
  for (int i = 0; i < 100; ++i) {
    WindowSearch s{pid, nullptr};
    ::EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    ::Sleep(50);
  }
  return nullptr;
}

}  // namespace verev::hall::test_support
