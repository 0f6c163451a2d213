// The update check on Windows: the digest of the running executable, the update
// state in the registry, and the update configuration fetched from the update
// server. The decisions themselves are in update.h.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "protocol/start_role.h"
#include "base/wide_win.h"
#include "net/platform_config.h"
#include "net/update.h"

namespace verev::net {

// Where the update state lives; tests point it elsewhere.
struct UpdateStateKey {
  HKEY root = HKEY_LOCAL_MACHINE;
  std::wstring subkey = AsWide(kUpdateStateKey);
};

// The MD5 text of a file (32 lower-case digits). False, with `hex` untouched,
// when the file cannot be opened.
bool FileMd5Hex(const std::wstring& path, std::wstring& hex);

// The daily gate from "UpdTime" and "DisableDays"; false when the key cannot be opened.
bool IsUpdateCheckDue(const UpdateStateKey& key = {});
// Stores the current UTC time as "UpdTime", after a successful replacement.
bool WriteUpdateTime(const UpdateStateKey& key = {});
// Chooses and stores "DisableDays"; once, at the first-run installation.
bool WriteDisableDays(const UpdateStateKey& key = {});

struct UpdateConfig {
  std::string versionKey;     // in the ANSI code page, at most 63 bytes
  std::wstring updateAddress;
};

// Downloads the update configuration from `url` (which starts with "http://";
// no trusted test) to `path`, reads it and deletes it. nullopt when the
// download failed; a partly written file then stays.
std::optional<UpdateConfig> FetchUpdateConfigFrom(const std::wstring& url, const std::wstring& path);

struct UpdateCheckSetup {
  bool forced = false;
  StartRole role = StartRole::kFirstRun;
  std::wstring configUrl;   // the update server's update/ConfigEfVintro.htm
  std::wstring configPath;  // where it is downloaded to
  std::wstring exePath;     // the executable whose key is compared
  UpdateStateKey stateKey;
};

// Nonzero when the configured executable differs from `exePath`. When the
// configuration was read, `updateAddress` takes its "UpdAddr" (even an empty one).
int CheckForUpdateWith(const UpdateCheckSetup& setup, std::wstring& updateAddress);

// The same for this executable and the configured update server, the
// configuration downloaded beside the executable.
int CheckForUpdate(bool forced, StartRole role, const PlatformConfig& platform, std::wstring& updateAddress);

}  // namespace verev::net
