// Files and processes that tests look at after the program under test has run.
#include "windriver.h"

#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>

namespace verev::driver {

// Reads the whole file in binary mode, 4096 bytes at a time, until a read returns nothing. An
// empty file gives an empty string; nullopt means only that the file could not be opened.
std::optional<std::string> ReadFileBytes(const std::wstring& path) {
  std::FILE* f = ::_wfopen(path.c_str(), L"rb");
  if (!f) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  // The loop stops on end of file and on a read error alike, since fread reports both as a short
  // count.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  std::fclose(f);
  return bytes;
}

// Mode "wb" replaces any existing content. The result is true only when every byte was written and
// the close succeeded.
bool WriteFileBytes(const std::wstring& path, std::string_view bytes) {
  std::FILE* f = ::_wfopen(path.c_str(), L"wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose is called first, so the file is closed even when the write came up short.
  return std::fclose(f) == 0 && ok;
}

// Turns the Unix path in VEREV_XDG_LOG into a path on Wine's Z: drive by swapping each '/' for
// '\\'; for example "/tmp/b.log" becomes "Z:\\tmp\\b.log". If the variable is unset, the result is
// empty.
std::wstring BrowserLogPath() {
  const char* unixPath = std::getenv("VEREV_XDG_LOG");
  if (!unixPath) return {};
  std::wstring path = L"Z:";
  // Each byte is widened on its own, with no character-set conversion.
  for (const char* p = unixPath; *p; ++p) path += (*p == '/') ? L'\\' : static_cast<wchar_t>(*p);
  return path;
}

// Lists only the direct children of the process, taken from one snapshot of every process.
std::vector<DWORD> ChildProcesses(DWORD parent) {
  std::vector<DWORD> out;
  Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return out;
  PROCESSENTRY32W e{};
  e.dwSize = sizeof e;
  for (BOOL more = Process32FirstW(snap.Get(), &e); more; more = Process32NextW(snap.Get(), &e))
    if (e.th32ParentProcessID == parent) out.push_back(e.th32ProcessID);
  return out;
}

}  // namespace verev::driver
