// Helpers for the Wine tests of installation, uninstallation and counters.
#pragma once

#include <windows.h>

#include <objbase.h>
#include <shobjidl.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <shlobj.h>

#include <vector>

#include "app/install_win.h"
#include "fw/process_win.h"
#include "fw/com_win.h"

namespace verev::install_testing {

// True for files and folders alike, since only the attribute lookup's failure is checked.
inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads the whole file as bytes; an unopenable file gives an empty string.
inline std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << bytes;
}

// Polls `done` every 50 ms for at most `ms`.
inline bool WaitFor(const std::function<bool()>& done, DWORD ms) {
  // waited counts the sleeps, so done is tried once more after the limit: with ms = 120 it is
  // checked at 0, 50, 100 and 150 ms before giving up.
  for (DWORD waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= ms) return false;
    Sleep(50);
  }
}

inline void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry{};
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // The . and .. entries must be skipped or the recursion would climb into the folder itself
      // and its parent.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTree(path);
      else
        DeleteFileW(path.c_str());
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  // Runs after the contents are gone, since RemoveDirectoryW removes only an empty folder;
  // failures anywhere in the walk are ignored.
  RemoveDirectoryW(folder.c_str());
}

// A fresh folder in the temporary folder, removed with all it holds at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::wstring& stem) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // serial tells apart folders made by one process within the same tick.
    static int serial = 0;
    path_ = std::wstring(temp) + stem + L" " + std::to_wstring(GetCurrentProcessId()) + L"." +
            std::to_wstring(GetTickCount()) + L"." + std::to_wstring(++serial);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() { RemoveTree(path_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& path() const { return path_; }
  // Joins a name under the folder: folder / L"a.lnk" gives "<folder>\a.lnk".
  std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};

struct LinkContents {
  // Stays false when the link object could not be created or the file not loaded; the other fields
  // are then empty and iconIndex stays -1.
  bool loaded = false;
  std::wstring path, arguments, description, iconPath;
  int iconIndex = -1;
};

// What a .lnk holds, read back through the shell link object.
inline LinkContents ReadLink(const std::wstring& linkPath) {
  LinkContents out;
  fw::ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) return out;
  fw::ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file)) || FAILED(file->Load(linkPath.c_str(), STGM_READ))) return out;
  wchar_t buffer[1024] = {};
  link->GetPath(buffer, 1024, nullptr, 0);
  out.path = buffer;
  // The buffer is cleared before each getter so one that writes nothing leaves an empty field
  // rather than the previous field's text.
  buffer[0] = 0;
  link->GetArguments(buffer, 1024);
  out.arguments = buffer;
  buffer[0] = 0;
  link->GetDescription(buffer, 1024);
  out.description = buffer;
  buffer[0] = 0;
  link->GetIconLocation(buffer, 1024, &out.iconIndex);
  out.iconPath = buffer;
  out.loaded = true;
  return out;
}

// Wide copies of the names in install.h, so the tests check the shortcuts against fixed text.
inline constexpr wchar_t kName[] = L"VintroCaldrevanverev";
inline constexpr wchar_t kUninstallName[] = L"卸载 VintroCaldrevanverev";

inline std::wstring DesktopLink() { return ShellFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + kName + L".lnk"; }
inline std::wstring StartMenuFolder() { return ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Vintro登录器"; }
inline std::wstring StartMenuLink(const wchar_t* name) { return StartMenuFolder() + L"\\" + name + L".lnk"; }

// Puts the prefix back as it found it: the shortcuts, the start-menu folder
// and whatever the test added to the installation folder.
class InstallationCleanup {
 public:
  // Records which folders existed before the test so the destructor removes only what the test
  // created.
  InstallationCleanup() {
    vendorExisted_ = Exists(VendorFolder());
    folderExisted_ = Exists(InstallationFolderPath());
  }
  ~InstallationCleanup() {
    // Shortcuts are deleted whether or not they existed before; the start-menu folder goes only if
    // nothing else remains in it.
    DeleteFileW(DesktopLink().c_str());
    DeleteFileW(StartMenuLink(kName).c_str());
    DeleteFileW(StartMenuLink(kUninstallName).c_str());
    RemoveDirectoryW(StartMenuFolder().c_str());
    // Files the test registered with Add are deleted one by one, so a folder that existed before
    // keeps everything else it holds.
    for (const auto& file : added_) DeleteFileW(file.c_str());
    if (!folderExisted_) install_testing::RemoveTree(InstallationFolderPath());
    if (!vendorExisted_) RemoveDirectoryW(VendorFolder().c_str());
  }
  InstallationCleanup(const InstallationCleanup&) = delete;
  InstallationCleanup& operator=(const InstallationCleanup&) = delete;
  void Add(const std::wstring& file) { added_.push_back(file); }
  static std::wstring VendorFolder() { return ShellFolder(CSIDL_COMMON_APPDATA) + L"\\Vintro"; }

 private:
  bool vendorExisted_ = false;
  bool folderExisted_ = false;
  std::vector<std::wstring> added_;
};

}  // namespace verev::install_testing
