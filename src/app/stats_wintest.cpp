/*
 * Runs the counter logic against real INI files in a temporary folder, with pings captured in a
 * PingLog instead of being sent. The cases cover a missing file, repeated increments beside other
 * keys, stored values that are not counts, a file that cannot be written, and the path of the real
 * counter file.
 */
#include "app/stats_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <vector>

#include "app/install_testing_win.h"
#include "net/platform_config_win.h"
#include "fw/process_win.h"
#include "base/wide_win.h"

namespace verev {
namespace {

using install_testing::TempFolder;

std::wstring ReadCounter(const std::wstring& ini, const wchar_t* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(L"EfVintro", key, L"<none>", value, 64, ini.c_str());
  return value;
}

// Records each address given to the starter, in call order. The lambda captures this, so the
// PingLog must outlive every call made through its starter.
struct PingLog {
  std::vector<std::wstring> addresses;
  PingStarter starter() {
    return [this](const std::wstring& address) { addresses.push_back(address); };
  }
};

TEST(CountAndPing, AMissingFileCountsOneAndIsCreated) {
  TempFolder folder(L"verev stats");
  const std::wstring ini = folder / L"Statistic.ini";
  PingLog pings;
  CountAndPingIn(ini, L"Inst", L"http://127.0.0.1:9/install.htm?tag=efvintro&ver=3.0.0.1", pings.starter());
  EXPECT_EQ(ReadCounter(ini, L"Inst"), L"1");
  ASSERT_EQ(pings.addresses.size(), 1u);
  EXPECT_EQ(pings.addresses[0], L"http://127.0.0.1:9/install.htm?tag=efvintro&ver=3.0.0.1&count=1");
}

TEST(CountAndPing, IncrementsTheStoredValueAndKeepsTheOtherKeys) {
  TempFolder folder(L"verev stats");
  const std::wstring ini = folder / L"Statistic.ini";
  // Besides Game, the file holds ShortKey and Inst, so the test checks that only Game changes. Two
  // runs take Game from 41 to 42 to 43, and each ping carries its own count.
  install_testing::WriteAll(ini, "[EfVintro]\r\nGame=41\r\nShortKey=123\r\nInst=7\r\n");
  PingLog pings;
  CountAndPingIn(ini, L"Game", L"http://h/active.htm?tag=efvintro&ver=3.0.0.1", pings.starter());
  CountAndPingIn(ini, L"Game", L"http://h/active.htm?tag=efvintro&ver=3.0.0.1", pings.starter());
  EXPECT_EQ(ReadCounter(ini, L"Game"), L"43");
  EXPECT_EQ(ReadCounter(ini, L"Inst"), L"7");
  EXPECT_EQ(ReadCounter(ini, L"ShortKey"), L"123");
  ASSERT_EQ(pings.addresses.size(), 2u);
  EXPECT_EQ(pings.addresses[0], L"http://h/active.htm?tag=efvintro&ver=3.0.0.1&count=42");
  EXPECT_EQ(pings.addresses[1], L"http://h/active.htm?tag=efvintro&ver=3.0.0.1&count=43");
}

TEST(CountAndPing, ValuesThatAreNoCountStartAgainAtOne) {
  TempFolder folder(L"verev stats");
  const std::wstring ini = folder / L"Statistic.ini";
  // "abc" and "-3" both read as 0 and become 1. 3000000000 is above the signed 32-bit range but is
  // a valid count, so it becomes 3000000001 and is written back in full.
  install_testing::WriteAll(ini, "[EfVintro]\r\nVintro=abc\r\nUnInst=-3\r\nInst=3000000000\r\n");
  EXPECT_EQ(IncrementCounter(ini, L"Vintro"), 1u);
  EXPECT_EQ(IncrementCounter(ini, L"UnInst"), 1u);
  EXPECT_EQ(IncrementCounter(ini, L"Inst"), 3000000001u);
  EXPECT_EQ(ReadCounter(ini, L"Inst"), L"3000000001");
}

TEST(CountAndPing, AnUnwritableCounterStillPingsTheCountItWouldHaveHad) {
  TempFolder folder(L"verev stats");
  // The INI path lies in a folder that does not exist, so the write fails and no file appears. The
  // ping still reports 1, counted from the default "0".
  const std::wstring ini = folder / L"no such folder\\Statistic.ini";
  PingLog pings;
  CountAndPingIn(ini, L"UnInst", L"http://h/uninstall.htm?tag=efvintro&ver=3.0.0.1", pings.starter());
  EXPECT_FALSE(install_testing::Exists(ini));
  ASSERT_EQ(pings.addresses.size(), 1u);
  EXPECT_EQ(pings.addresses[0], L"http://h/uninstall.htm?tag=efvintro&ver=3.0.0.1&count=1");
}

TEST(CountAndPing, TheCounterFileIsInTheInstallationFolder) {
  EXPECT_EQ(CounterFilePath(), ShellFolder(CSIDL_COMMON_APPDATA) + L"\\Vintro\\GameLogin\\Statistic.ini");
}

}  // namespace
}  // namespace verev
