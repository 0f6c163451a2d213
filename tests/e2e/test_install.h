// A test installation of verev.exe: a copy of the built executable in a folder of
// its own (or in the real installation folder, for the installed-copy role) with a
// platform.ini that points it at the local platform server.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace verev::e2e {

struct InstallOptions {
  // Install into "<machine-wide application data>\Vintro\GameLogin" so that the
  // copy starts as the installed one; otherwise a fresh folder under %TEMP%.
  bool inInstallFolder = false;
  // Point the update check at the server's update configuration. Otherwise it
  // asks a path that answers 404, so that a shortcut start never updates the
  // copy under test.
  bool offerUpdates = false;
  // The program built beside the runner that is installed as verev.exe.
  std::wstring program = L"verev.exe";
  // Extra or replaced [Platform] keys, e.g. {L"LoginPage", L"app://exitgame"}.
  std::vector<std::pair<std::wstring, std::wstring>> platform;
};

class TestInstall {
 public:
  explicit TestInstall(const InstallOptions& options = {});
  ~TestInstall();
  TestInstall(const TestInstall&) = delete;
  TestInstall& operator=(const TestInstall&) = delete;

  bool ok() const { return ok_; }
  const std::wstring& folder() const { return folder_; }
  const std::wstring& exe() const { return exe_; }
  std::wstring File(const std::wstring& name) const { return folder_ + L"\\" + name; }
  // "http://127.0.0.1:PORT" of the platform server the copy talks to.
  const std::wstring& serverBase() const { return serverBase_; }

 private:
  bool ok_ = false;
  bool removeFolder_ = false;
  std::wstring folder_;
  std::wstring exe_;
  std::wstring serverBase_;
};

// The installation folder of this Wine prefix.
std::wstring InstallFolder();
// The local server's port from VEREV_SERVER_PORT (0 when unset).
unsigned short ServerPort();

}  // namespace verev::e2e
