#include "test_install.h"

#include <shlobj.h>

#include <cstdlib>

#include "windriver.h"

namespace verev::e2e {
namespace {

void WriteIni(const std::wstring& path, const std::wstring& key, const std::wstring& value) {
  WritePrivateProfileStringW(L"Platform", key.c_str(), value.c_str(), path.c_str());
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) RemoveTree(path);
      else DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

std::wstring InstallFolder() {
  wchar_t appData[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData);
  return std::wstring(appData) + L"\\Vintro\\GameLogin";
}

unsigned short ServerPort() {
  const char* port = std::getenv("VEREV_SERVER_PORT");
  return port ? static_cast<unsigned short>(std::atoi(port)) : 0;
}

TestInstall::TestInstall(const InstallOptions& options) {
  if (options.inInstallFolder) {
    folder_ = InstallFolder();
    SHCreateDirectoryExW(nullptr, folder_.c_str(), nullptr);
  } else {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int counter = 0;
    folder_ = std::wstring(temp) + L"verev-e2e-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter);
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  // This is set before the copy, so the folder is deleted on destruction even when ok() stays
  // false; in the install-folder case that deletes the real installation folder too.
  removeFolder_ = true;
  exe_ = folder_ + L"\\verev.exe";
  if (!CopyFileW(driver::BesideThisExe(options.program).c_str(), exe_.c_str(), FALSE)) return;

  serverBase_ = L"http://127.0.0.1:" + std::to_wstring(ServerPort());
  const std::wstring ini = folder_ + L"\\platform.ini";
  for (const wchar_t* key : {L"StatHost", L"WebHost", L"CallbackHost", L"QQHost"}) WriteIni(ini, key, serverBase_);
  WriteIni(ini, L"UpdateHost", options.offerUpdates ? serverBase_ : serverBase_ + L"/no-update-server");
  WriteIni(ini, L"ParvexHome", serverBase_ + L"/");
  // These are written last, so a key given in the options replaces the default written above.
  for (const auto& [key, value] : options.platform) WriteIni(ini, key, value);
  ok_ = true;
}

TestInstall::~TestInstall() {
  if (removeFolder_) RemoveTree(folder_);
}

}  // namespace verev::e2e
