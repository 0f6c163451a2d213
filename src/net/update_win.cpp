/*
 * Connects the update rules to Windows. The daily gate and the disabled weekdays are kept as
 * binary values under a registry key. The running executable is hashed with MD5, and the
 * configuration is downloaded into memory and parsed. CheckForUpdateWith runs the steps in a fixed
 * order: role and gate, fetch, refresh the target, local key, compare. Every failure along the way
 * returns 0.
 */
#include "net/update_win.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fw/process_win.h"
#include "base/build_config.h"
#include "fw/handles_win.h"
#include "net/http_win.h"
#include "net/md5.h"
#include "net/update_config.h"

namespace verev::net {
namespace {

// RegCreateKeyExW creates a missing key, so a fresh state key opens with no values and the gate
// sees zeros and is due. A failure returns an empty handle, which every caller tests.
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
  // A value longer than N fails the query and reads as all zeros; a shorter one keeps zeros in its
  // tail.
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
  // Always writes exactly N bytes as REG_BINARY.
  return ::RegSetValueExW(opened.get(), WidePtr(u16(name)), 0, REG_BINARY, bytes.data(), N) == ERROR_SUCCESS;
}

UtcTime NowUtc() {
  SYSTEMTIME t{};
  ::GetSystemTime(&t);
  // Field order follows UtcTime: year, month, day of week, day, then the time of day.
  return UtcTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

std::wstring FromAnsi(std::string_view bytes) {
  if (bytes.empty()) return {};
  // The first call only measures the wide length; the second converts into a buffer of that size.
  const int n = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

}  // namespace

bool FileMd5Hex(const std::wstring& path, std::wstring& hex) {
  // The wide open accepts names outside the ANSI code page, and fclose runs on every return path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::_wfopen(path.c_str(), L"rb"), &std::fclose);
  if (!file) return false;
  // `hex` is assigned only after a successful open, so a failure leaves the caller's text as it
  // was.
  hex = AsWide(Md5HexOfFile(file.get()));
  return true;
}

bool IsUpdateCheckDue(const UpdateStateKey& key) {
  fw::UniqueRegKey opened = OpenStateKey(key, KEY_READ);
  // An unopenable key means not due, so no automatic check takes place.
  if (!opened) return false;
  const UpdTimeBytes updTime = ReadBinary<16>(opened.get(), kUpdTimeValue);
  const DisableDaysBytes days = ReadBinary<4>(opened.get(), kDisableDaysValue);
  return net::IsUpdateCheckDue(updTime, days, NowUtc());
}

bool WriteUpdateTime(const UpdateStateKey& key) { return WriteBinary(key, kUpdTimeValue, EncodeUpdTime(NowUtc())); }

bool WriteDisableDays(const UpdateStateKey& key) {
  // Opening first means the two rand() draws are taken only when the key can actually be written.
  if (!OpenStateKey(key, KEY_WRITE)) return false;
  const uint16_t ms = NowUtc().milliseconds;
  // Two draws of the runtime's generator, in this order; it is never seeded.
  const uint32_t first = static_cast<uint32_t>(std::rand());
  const uint32_t second = static_cast<uint32_t>(std::rand());
  return WriteBinary(key, kDisableDaysValue, ChooseDisableDays(ms, first, second));
}

std::optional<UpdateConfig> FetchUpdateConfigFrom(const std::wstring& url) {
  DownloadRequest request;
  request.url = url;
  request.chunkBytes = 512;
  request.scheme = SchemeStep::kRequire;
  request.requireTrusted = false;
  // An answer longer than kUpdateConfigMaxBytes yields nullopt, just like a failed download.
  const std::optional<std::string> bytes = HttpDownloadToMemory(request, kUpdateConfigMaxBytes);
  if (!bytes) return std::nullopt;
  const UpdateConfigValues values =
      ParseUpdateConfig(*bytes, [](std::string_view text) { return AsU16(FromAnsi(text)); });
  return UpdateConfig{AsWide(values.versionKey), AsWide(values.updateAddress)};
}

int CheckForUpdateWith(const UpdateCheckSetup& setup, UpdateTarget& target) {
  // A forced check skips both the role table and the daily gate. Otherwise a skipping role or a
  // closed gate returns 0 before any network access.
  if (!setup.forced && (SkipsAutomaticCheck(setup.role) || !IsUpdateCheckDue(setup.stateKey))) return 0;
  const std::optional<UpdateConfig> config = FetchUpdateConfigFrom(setup.configUrl);
  if (!config) return 0;
  // The target is filled before the empty-key test, so an empty or missing key still overwrites an
  // old address and key.
  target.address = config->updateAddress;
  target.versionKey = config->versionKey;
  if (config->versionKey.empty()) return 0;
  std::optional<u16> localKey;
  std::wstring digest;
  // An unreadable executable leaves localKey empty, which IsUpdateAvailable answers with false.
  if (FileMd5Hex(setup.exePath, digest)) localKey = LocalVersionKey(AsU16(digest), build::kVersion);
  return IsUpdateAvailable(AsU16(config->versionKey), localKey) ? 1 : 0;
}

// The default UpdateStateKey is used, which points at HKEY_LOCAL_MACHINE.
int CheckForUpdate(bool forced, StartRole role, const PlatformConfig& platform, UpdateTarget& target) {
  UpdateCheckSetup setup;
  setup.forced = forced;
  setup.role = role;
  setup.configUrl = AsWide(platform.UpdateConfigUrl());
  setup.exePath = ExePath();
  return CheckForUpdateWith(setup, target);
}

}  // namespace verev::net
