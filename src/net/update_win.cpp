#include "net/update_win.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fw/process_win.h"
#include "base/build_config.h"
#include "fw/handles_win.h"
#include "net/http_win.h"
#include "net/md5.h"

namespace verev::net {
namespace {

fw::UniqueRegKey OpenStateKey(const UpdateStateKey& key, REGSAM access) {
  HKEY opened = nullptr;
  if (::RegCreateKeyExW(key.root, key.subkey.c_str(), 0, nullptr, 0, access, nullptr, &opened, nullptr) !=
      ERROR_SUCCESS) {
    return {};
  }
  return fw::UniqueRegKey(opened);
}

// Reads a binary value into zero-filled bytes; a missing value stays zero.
template <size_t N>
std::array<uint8_t, N> ReadBinary(HKEY key, const char16_t* name) {
  std::array<uint8_t, N> bytes{};
  DWORD size = N;
  if (::RegQueryValueExW(key, WidePtr(u16(name)), nullptr, nullptr, bytes.data(), &size) != ERROR_SUCCESS) {
    bytes.fill(0);
  }
  return bytes;
}

template <size_t N>
bool WriteBinary(const UpdateStateKey& key, const char16_t* name, const std::array<uint8_t, N>& bytes) {
  fw::UniqueRegKey opened = OpenStateKey(key, KEY_WRITE);
  if (!opened) return false;
  return ::RegSetValueExW(opened.get(), WidePtr(u16(name)), 0, REG_BINARY, bytes.data(), N) == ERROR_SUCCESS;
}

UtcTime NowUtc() {
  SYSTEMTIME t{};
  ::GetSystemTime(&t);
  return UtcTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::wstring ReadIni(const std::wstring& path, const char16_t* key, size_t limit) {
  std::wstring value(limit + 1, L'\0');
  const DWORD n = ::GetPrivateProfileStringW(WidePtr(u16(kVersionKeySection)), WidePtr(u16(key)), L"",
                                             value.data(), static_cast<DWORD>(value.size()), path.c_str());
  value.resize(n);
  return value;
}

std::string ToAnsi(const std::wstring& text, size_t maxBytes) {
  if (text.empty()) return {};
  std::string out(maxBytes, '\0');
  const int n = ::WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::wstring FromAnsi(const std::string& text) {
  if (text.empty()) return {};
  std::wstring out(64, L'\0');
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                      static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

}  // namespace

bool FileMd5Hex(const std::wstring& path, std::wstring& hex) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::_wfopen(path.c_str(), L"rb"), &std::fclose);
  if (!file) return false;
  hex = AsWide(Md5HexOfFile(file.get()));
  return true;
}

bool IsUpdateCheckDue(const UpdateStateKey& key) {
  fw::UniqueRegKey opened = OpenStateKey(key, KEY_READ);
  if (!opened) return false;
  const UpdTimeBytes updTime = ReadBinary<16>(opened.get(), kUpdTimeValue);
  const DisableDaysBytes days = ReadBinary<4>(opened.get(), kDisableDaysValue);
  return net::IsUpdateCheckDue(updTime, days, NowUtc());
}

bool WriteUpdateTime(const UpdateStateKey& key) { return WriteBinary(key, kUpdTimeValue, EncodeUpdTime(NowUtc())); }

bool WriteDisableDays(const UpdateStateKey& key) {
  if (!OpenStateKey(key, KEY_WRITE)) return false;
  const uint16_t ms = NowUtc().milliseconds;
  // Two draws of the runtime's generator, in this order; it is never seeded.
  const uint32_t first = static_cast<uint32_t>(std::rand());
  const uint32_t second = static_cast<uint32_t>(std::rand());
  return WriteBinary(key, kDisableDaysValue, ChooseDisableDays(ms, first, second));
}

std::optional<UpdateConfig> FetchUpdateConfigFrom(const std::wstring& url, const std::wstring& path) {
  DownloadRequest request;
  request.url = url;
  request.path = path;
  request.chunkBytes = 512;
  request.scheme = SchemeStep::kRequire;
  request.requireTrusted = false;
  if (!HttpDownloadToFile(request)) return std::nullopt;
  UpdateConfig config;
  config.versionKey = ToAnsi(ReadIni(path, kVersionKeyName, kVersionKeyLimit), 63);
  config.updateAddress = ReadIni(path, kUpdateAddressName, kUpdateAddressLimit);
  ::DeleteFileW(path.c_str());
  return config;
}

int CheckForUpdateWith(const UpdateCheckSetup& setup, std::wstring& updateAddress) {
  if (!setup.forced && (SkipsAutomaticCheck(setup.role) || !IsUpdateCheckDue(setup.stateKey))) return 0;
  const std::optional<UpdateConfig> config = FetchUpdateConfigFrom(setup.configUrl, setup.configPath);
  if (!config) return 0;
  updateAddress = config->updateAddress;
  if (config->versionKey.empty()) return 0;
  std::optional<u16> localKey;
  std::wstring digest;
  if (FileMd5Hex(setup.exePath, digest)) localKey = LocalVersionKey(AsU16(digest), build::kVersion);
  return IsUpdateAvailable(AsU16(FromAnsi(config->versionKey)), localKey) ? 1 : 0;
}

int CheckForUpdate(bool forced, StartRole role, const PlatformConfig& platform, std::wstring& updateAddress) {
  UpdateCheckSetup setup;
  setup.forced = forced;
  setup.role = role;
  setup.configUrl = AsWide(platform.UpdateConfigUrl());
  setup.configPath = PathInExeFolder(AsWide(kUpdateConfigFile));
  setup.exePath = ExePath();
  return CheckForUpdateWith(setup, updateAddress);
}

}  // namespace verev::net
