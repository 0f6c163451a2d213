#include "app/crash_dump.h"

#include <gtest/gtest.h>

namespace verev {
namespace {

TEST(CrashDumpPath, ReplacesFromTheLastDot) {
  struct Case { const char16_t* exe; std::optional<u16> dump; };
  const Case cases[] = {
      {u"C:\\ProgramData\\Vintro\\GameLogin\\x.exe", u"C:\\ProgramData\\Vintro\\GameLogin\\x.dmp"},
      {u"C:\\a\\verev.old.exe", u"C:\\a\\verev.old.dmp"},
      {u"C:\\dir.v2\\verev", u"C:\\dir.dmp"},  // a dotted folder and a bare name: cut at the folder's dot
      {u"C:\\dir\\verev", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CrashDumpPath(c.exe), c.dump) << ToUtf8(c.exe);
}

}  // namespace
}  // namespace verev
