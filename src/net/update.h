// The update check's decisions: the version key of an executable, whether a
// configured key means an update, the daily gate, and the layouts of the update
// configuration file and of the registry values that keep the update state.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "protocol/start_role.h"
#include "base/text.h"

namespace verev::net {

// The update configuration: an INI text despite its ".htm" name.
inline constexpr char16_t kUpdateConfigFile[] = u"ConfigEfVintro.htm";
inline constexpr char16_t kVersionKeySection[] = u"VerKey";
inline constexpr char16_t kVersionKeyName[] = u"EfVintro";
inline constexpr char16_t kUpdateAddressName[] = u"UpdAddr";
inline constexpr size_t kVersionKeyLimit = 63;     // characters read
inline constexpr size_t kUpdateAddressLimit = 511;

inline constexpr char16_t kNewExeFile[] = u"NewEfVintro.exe";
inline constexpr char16_t kOldExeFile[] = u"OldEfVintro.exe";

// The update state, under HKEY_LOCAL_MACHINE.
inline constexpr char16_t kUpdateStateKey[] = u"Software\\Vintro\\GameLogin\\EfVintro";
inline constexpr char16_t kUpdTimeValue[] = u"UpdTime";          // REG_BINARY, 16 bytes
inline constexpr char16_t kDisableDaysValue[] = u"DisableDays";  // REG_BINARY, 4 bytes

// The version's digits without the dots: "3.0.0.1" -> "3001".
u16 VersionSuffix(u16view version);

// The key of an executable: the first 28 digits of its MD5 text, then the suffix.
u16 LocalVersionKey(u16view md5Hex, u16view version);

// Any difference, apart from letter case, between the configured key and the
// local one means the configured executable is to be installed. An empty
// configured key (missing, or the fetch failed) means no update, and so does an
// unknown local key: an executable that cannot be read cannot be compared, and
// replacing it on every check would download an update at every start.
bool IsUpdateAvailable(u16view configuredKey, const std::optional<u16>& localKey);

// How many leading digits of an executable's MD5 text its version key keeps.
inline constexpr size_t kVersionKeyDigestUnits = 28;

// Whether a downloaded executable is the one the configured key names: the first
// 28 digits of its MD5 text equal the first 28 units of the key, in any letter
// case (IsUpdateAvailable compares keys that way too). A key or digest shorter
// than 28 units, or with anything but hexadecimal digits among them, names no
// file and is refused: installing an executable nobody vouched for is worse than
// not updating.
bool DownloadMatchesVersionKey(u16view downloadedMd5Hex, u16view configuredKey);

// Roles whose automatic check is answered "no update" without any work.
bool SkipsAutomaticCheck(StartRole role);

// A SYSTEMTIME's eight fields, stored as 16 little-endian bytes in "UpdTime".
struct UtcTime {
  uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0;
  uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};
using UpdTimeBytes = std::array<uint8_t, 16>;
using DisableDaysBytes = std::array<uint8_t, 4>;

UpdTimeBytes EncodeUpdTime(const UtcTime& t);
UtcTime DecodeUpdTime(const UpdTimeBytes& bytes);

// The daily gate of the automatic check: not on the UTC day of the last update,
// and not on a disabled weekday. Missing values are all zero bytes.
bool IsUpdateCheckDue(const UpdTimeBytes& updTime, const DisableDaysBytes& disableDays,
                      const UtcTime& now);

// The weekdays without automatic checks, chosen at installation from the UTC
// milliseconds and two draws of the C runtime's generator: bytes e, c, d, 0.
DisableDaysBytes ChooseDisableDays(uint16_t milliseconds, uint32_t draw1, uint32_t draw2);

}  // namespace verev::net
