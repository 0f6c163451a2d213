// Where the platform's web services live. Built in at compile time (CMake
// VEREV_*_HOST); in a test build (VEREV_TEST_HOOKS) overridable by a test
// installation through platform.ini beside the executable:
//
//   [Platform]
//   StatHost=http://127.0.0.1:18173        ; statistics server
//   UpdateHost=http://127.0.0.1:18173      ; update server
//   WebHost=http://127.0.0.1:18173         ; platform web host (login page)
//   CallbackHost=http://127.0.0.1:18173    ; login callback site
//   QQHost=http://127.0.0.1:18173          ; QQ open platform
//   ParvexHome=http://127.0.0.1:18173/     ; Parvex web site home page
//   TrustedDomains=127.0.0.1|localhost|vintro.test
//   LoginPage=...                          ; optional: the whole login page address
//   TestGameProgram=C:\...\fake_game.exe   ; TEST ONLY: what the hall starts for
//                                          ; each tab instead of this executable
//   TestNoticeTimings=2000,1500,800        ; TEST ONLY: the notice's visible time,
//                                          ; repeat interval and the hall's delay (ms)
//
// Only base addresses are configuration; the paths below are fixed.
#pragma once

#include <array>
#include <functional>

#include "base/text.h"

namespace verev {

struct PlatformConfig {
  u16 statHost;
  u16 updateHost;
  u16 webHost;
  u16 callbackHost;
  u16 qqHost;
  u16 parvexHome;
  std::array<u16, 3> trustedDomains;
  u16 loginPageOverride;  // empty unless a test installation sets LoginPage
  // Test only: the full path of a program the hall starts for every tab in
  // place of this executable (a stand-in game process of the end-to-end
  // tests). Empty in every real installation.
  u16 testGameProgram;
  // Test only: shortened notice timings (net/notice.h ParseNoticeTimings).
  u16 testNoticeTimings;

  u16 WebGamePageUrl() const;     // statistics host + "/webgame.htm"
  u16 LoginPageUrl() const;       // web host + "/games/ef/dlq"
  u16 UpdateConfigUrl() const;    // update host + "/update/ConfigEfVintro.htm"
  u16 NoticeUrl() const;          // statistics host + "/notice/efvintro.txt"
  u16 StatUrl(u16view page) const;  // statistics host + "/" + page
};

// Joins a base address and a path with exactly one '/' between them.
u16 JoinUrl(u16view base, u16view path);

PlatformConfig BuiltInPlatformConfig();

// Applies the [Platform] section through `read(key)`, which answers the value
// or an empty string when the key is absent. Empty values keep the built-in one.
void ApplyPlatformOverrides(PlatformConfig& config, const std::function<u16(u16view key)>& read);

}  // namespace verev
