/*
 * Loads the configuration: the built-in addresses, overlaid with the [Platform] values of
 * platform.ini beside the executable when that file exists.
 */
#include "net/platform_config_win.h"

#include <windows.h>

#include "fw/process_win.h"

namespace verev {

PlatformConfig LoadPlatformConfig() {
  PlatformConfig config = BuiltInPlatformConfig();
  const std::wstring ini = PathInExeFolder(L"platform.ini");
  if (GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES) return config;
  ApplyPlatformOverrides(config, [&](u16view key) {
    wchar_t value[512] = {};
    GetPrivateProfileStringW(L"Platform", AsWide(key).c_str(), L"", value, 512, ini.c_str());
    return AsU16(value);
  });
  return config;
}

}  // namespace verev
