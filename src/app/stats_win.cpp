/*
 * Binds the counters to the Windows profile API and the installation folder. CounterFilePath
 * places Statistic.ini in the installation folder, and IncrementCounter does one read, parse,
 * increment and write on a key. The CountAndPing overloads go from a Counter, through the
 * configured statistics server's address, down to CountAndPingIn, which tests can aim at any file.
 */
#include "app/stats_win.h"

#include <windows.h>

#include <shlobj.h>

#include "app/install.h"
#include "fw/process_win.h"
#include "base/wide_win.h"

namespace verev {

std::wstring CounterFilePath() {
  const u16 folder = install::InstallationFolder(AsU16(ShellFolder(CSIDL_COMMON_APPDATA)));
  return AsWide(folder) + L"\\" + AsWide(stats::kCounterFileName);
}

uint32_t IncrementCounter(const std::wstring& iniPath, const wchar_t* key) {
  const std::wstring section = AsWide(stats::kSection);
  wchar_t value[stats::kValueUnits] = {};
  // A missing key or file reads as "0", so the first event counts 1. The API cuts a value longer
  // than kValueUnits - 1 units before it is parsed.
  GetPrivateProfileStringW(section.c_str(), key, AsWide(stats::kMissingValue).c_str(), value, stats::kValueUnits,
                           iniPath.c_str());
  const uint32_t count = stats::NextCount(stats::ParseCount(AsU16(value)));
  // A counter that cannot be stored still reports the count it would have had.
  WritePrivateProfileStringW(section.c_str(), key, AsWide(stats::CountText(count)).c_str(), iniPath.c_str());
  return count;
}

void CountAndPingIn(const std::wstring& iniPath, const wchar_t* key, const wchar_t* pageAddress,
                    const PingStarter& startPing) {
  const uint32_t count = IncrementCounter(iniPath, key);
  // The ping starts after the write and carries the count just computed, whether or not it was
  // stored.
  startPing(AsWide(stats::PingAddress(AsU16(pageAddress), count)));
}

void CountAndPing(const wchar_t* key, const wchar_t* pageAddress, const PingStarter& startPing) {
  CountAndPingIn(CounterFilePath(), key, pageAddress, startPing);
}

void CountAndPing(stats::Counter counter, const PlatformConfig& platform, const PingStarter& startPing) {
  const std::wstring key = AsWide(stats::CounterKey(counter));
  const std::wstring page = AsWide(platform.StatUrl(stats::PingPage(counter)));
  CountAndPing(key.c_str(), page.c_str(), startPing);
}

}  // namespace verev
