// Writes the command line it was started with, as UTF-8, to record_args.txt
// beside itself, then exits with the number of its arguments (argument 0 included).
#include <windows.h>

#include <shellapi.h>

#include <string>

int wmain(int argc, wchar_t**) {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring out(path, n);
  out = out.substr(0, out.find_last_of(L'\\') + 1) + L"record_args.txt";
  const wchar_t* line = GetCommandLineW();
  char utf8[4096];
  int bytes = WideCharToMultiByte(CP_UTF8, 0, line, -1, utf8, sizeof(utf8), nullptr, nullptr);
  HANDLE file = CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  if (file != INVALID_HANDLE_VALUE && bytes > 0) WriteFile(file, utf8, static_cast<DWORD>(bytes - 1), &written, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return argc;
}
