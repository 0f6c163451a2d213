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
  std::wstring versionKey;     // "EfVintro", at most 63 units
  std::wstring updateAddress;  // "UpdAddr", at most 511 units
};

// Downloads the update configuration from `url` (which starts with "http://";
// no trusted test) and reads it from the bytes that arrived, in memory: no file
// beside the executable, which a standard user could prepare or change, takes
// part. nullopt when the download failed or the answer is too long to be one.
std::optional<UpdateConfig> FetchUpdateConfigFrom(const std::wstring& url);

// What a check learnt of the configured executable, for the self-replacement:
// where to download it and the key it must match.
struct UpdateTarget {
  std::wstring address;
  std::wstring versionKey;
};

struct UpdateCheckSetup {
  bool forced = false;
  StartRole role = StartRole::kFirstRun;
  std::wstring configUrl;   // the update server's update/ConfigEfVintro.htm
  std::wstring exePath;     // the executable whose key is compared
  UpdateStateKey stateKey;
};

// Nonzero when the configured executable differs from `exePath`. When the
// configuration was read, `target` takes its "UpdAddr" and "EfVintro" (even
// empty ones); a failed fetch leaves it as it was.
int CheckForUpdateWith(const UpdateCheckSetup& setup, UpdateTarget& target);

// The same for this executable and the configured update server.
int CheckForUpdate(bool forced, StartRole role, const PlatformConfig& platform, UpdateTarget& target);

}  // namespace verev::net
