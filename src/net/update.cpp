/*
 * Makes the update decisions as pure functions over text and bytes: version keys from an MD5 text
 * and a version, comparisons of keys and downloaded digests, and the daily gate from the stored
 * registry bytes. Callers read the disk and registry and pass the values in.
 */
#include "net/update.h"

namespace verev::net {

// Every unit but '.' is kept, so letters in the version pass through unchanged.
u16 VersionSuffix(u16view version) {
  u16 digits;
  for (char16_t c : version) {
    if (c != u'.') digits.push_back(c);
  }
  return digits;
}

u16 LocalVersionKey(u16view md5Hex, u16view version) {
  return u16(md5Hex.substr(0, kVersionKeyDigestUnits)) + VersionSuffix(version);
}

bool IsUpdateAvailable(u16view configuredKey, const std::optional<u16>& localKey) {
  if (configuredKey.empty() || !localKey) return false;
  // The suffix is compared too, so a changed version with the same digest still counts as an
  // update.
  return !EqualsNoCase(configuredKey, *localKey);
}

namespace {

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The leading digits that identify a file, or nothing when they are not all there.
std::optional<u16view> DigestPart(u16view text) {
  if (text.size() < kVersionKeyDigestUnits) return std::nullopt;
  text = text.substr(0, kVersionKeyDigestUnits);
  for (char16_t c : text) {
    if (!IsHexDigit(c)) return std::nullopt;
  }
  return text;
}

}  // namespace

bool DownloadMatchesVersionKey(u16view downloadedMd5Hex, u16view configuredKey) {
  const std::optional<u16view> downloaded = DigestPart(downloadedMd5Hex);
  const std::optional<u16view> configured = DigestPart(configuredKey);
  // Both sides must yield 28 hexadecimal digits, and the key's version suffix plays no part.
  return downloaded && configured && EqualsNoCase(*downloaded, *configured);
}

bool SkipsAutomaticCheck(StartRole role) {
  switch (role) {
    case StartRole::kFirstRun:
    case StartRole::kChannel:
    case StartRole::kUninstall:
    case StartRole::kGameTab:
      return true;
    default:
      return false;
  }
}

UpdTimeBytes EncodeUpdTime(const UtcTime& t) {
  const uint16_t fields[8] = {t.year, t.month, t.dayOfWeek, t.day,
                              t.hour, t.minute, t.second, t.milliseconds};
  UpdTimeBytes bytes{};
  for (int i = 0; i < 8; ++i) {
    // Low byte first: a milliseconds field of 0x0102 becomes bytes 0x02 and 0x01 at offsets 14 and
    // 15.
    bytes[2 * i] = uint8_t(fields[i] & 0xFF);
    bytes[2 * i + 1] = uint8_t(fields[i] >> 8);
  }
  return bytes;
}

UtcTime DecodeUpdTime(const UpdTimeBytes& bytes) {
  uint16_t f[8];
  for (int i = 0; i < 8; ++i) f[i] = uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return UtcTime{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

bool IsUpdateCheckDue(const UpdTimeBytes& updTime, const DisableDaysBytes& disableDays,
                      const UtcTime& now) {
  const UtcTime last = DecodeUpdTime(updTime);
  // All-zero UpdTime bytes decode to year 0, which never equals today, so a missing value does not
  // block the check.
  if (last.year == now.year && last.month == now.month && last.day == now.day) return false;
  const bool anyDisabled = disableDays[0] || disableDays[1] || disableDays[2] || disableDays[3];
  if (!anyDisabled) return true;
  // Only the first three bytes are compared with the weekday. The fourth counts only towards
  // anyDisabled.
  for (int i = 0; i < 3; ++i) {
    if (disableDays[i] == now.dayOfWeek) return false;
  }
  return true;
}

DisableDaysBytes ChooseDisableDays(uint16_t milliseconds, uint32_t draw1, uint32_t draw2) {
  // Unsigned 32-bit arithmetic on purpose: the subtraction wraps, and the days
  // stored by earlier installations were computed that way.
  const uint32_t ms = milliseconds;
  // For example, milliseconds 3 with draws 10 and 5 gives c = 0, e = 2 and d = 3. Neither d nor e
  // equals c, so the bytes are 2, 0, 3, 0.
  const uint32_t c = (draw1 + 7u - ms) % 7u;
  uint32_t e = (draw2 + 7u - ms) % 7u;
  uint32_t d = ms % 7u;
  if (d == c) d = (d + 6u) % 7u;
  if (e == c) e = (e + 1u) % 7u;
  return {uint8_t(e), uint8_t(c), uint8_t(d), 0};
}

}  // namespace verev::net
