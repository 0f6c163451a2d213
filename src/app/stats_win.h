// The usage counters of the installation and the statistics ping that
// reports each new count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/stats.h"
#include "net/platform_config.h"

namespace verev {

// Sends one statistics request in the background; returns once the address
// has been handed over (the HTTP helper's StartPing in the product, a
// recorder in tests).
using PingStarter = std::function<void(const std::wstring& address)>;

// "<installation folder>\Statistic.ini".
std::wstring CounterFilePath();

// Reads the counter `key` of section "EfVintro" in `iniPath`, adds one and
// writes it back (a failed write is ignored); answers the new count.
uint32_t IncrementCounter(const std::wstring& iniPath, const wchar_t* key);

// Increments the counter in `iniPath` and pings "<pageAddress>&count=<new>".
void CountAndPingIn(const std::wstring& iniPath, const wchar_t* key, const wchar_t* pageAddress,
                    const PingStarter& startPing);

// The same with the installation's counter file.
void CountAndPing(const wchar_t* key, const wchar_t* pageAddress, const PingStarter& startPing);

// A counter with its own page on the configured statistics server.
void CountAndPing(stats::Counter counter, const PlatformConfig& platform, const PingStarter& startPing);

}  // namespace verev
