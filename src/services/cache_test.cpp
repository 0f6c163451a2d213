/*
 * Unit checks of the pure cache logic, each either table-driven or a few direct expectations. They
 * feed strings and attribute bits to the functions of cache.h and compare whole results. The
 * failing input is streamed as UTF-8, so a broken row can be found.
 */
#include "services/cache.h"

#include <gtest/gtest.h>

namespace verev::services {
namespace {

TEST(CacheLogic, RefreshMatchesTheLoaderMarkerInAnyCaseAndNeverACookie) {
  struct Case {
    uint32_t type;
    const char16_t* url;
    bool removed;
  };
  // Only the whole marker, including "?username=", matches, in any case and anywhere in the
  // address. The cookie bit vetoes an otherwise matching row, and an empty address never matches.
  const Case cases[] = {
      {0x1, u"http://g.test/res/WMainLoader.swf?username=ann&t=1", true},
      {0x1, u"http://g.test/res/WMAINLOADER.SWF?USERNAME=ANN", true},
      {0x1, u"http://g.test/res/wmainloader.swf?username=", true},
      {0x1, u"http://g.test/res/WMainLoader.swf?user=ann", false},
      {0x1, u"http://g.test/res/WMainLoader.swf", false},
      {0x1, u"http://g.test/res/MainLoader.swf?username=ann", false},
      {0x1 | win32::kCookieCacheEntry, u"http://g.test/res/WMainLoader.swf?username=ann", false},
      {0x1, u"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RefreshRemovesEntry(c.type, c.url), c.removed) << ToUtf8(c.url) << " type " << c.type;
}

TEST(CacheLogic, ClearKeepsOnlyCookies) {
  EXPECT_TRUE(ClearRemovesEntry(0));
  // Any mix of bits without the cookie bit is removed.
  EXPECT_TRUE(ClearRemovesEntry(0x1 | 0x40000));  // normal + sticky
  EXPECT_FALSE(ClearRemovesEntry(win32::kCookieCacheEntry));
  EXPECT_FALSE(ClearRemovesEntry(win32::kCookieCacheEntry | 0x1));
}

TEST(CacheLogic, MarkerIsComparedInLowerCase) { EXPECT_EQ(LoaderMarkerLower(), u"wmainloader.swf?username="); }

TEST(CacheLogic, CacheLimitIsOneMebiDwordLittleEndian) {
  EXPECT_EQ(kCacheLimit, 1048576u);
  // The bytes as written to the registry, least significant first.
  EXPECT_EQ(CacheLimitData(), (std::array<uint8_t, 4>{0x00, 0x00, 0x10, 0x00}));
  EXPECT_EQ(u16(kCacheLimitKey),
            u"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\\5.0\\Cache\\Content");
  EXPECT_EQ(u16(kCacheLimitValueName), u"CacheLimit");
}

TEST(CacheLogic, FlashSharedObjectsPathFollowsTheApplicationDataFolder) {
  EXPECT_EQ(FlashSharedObjectsPath(u"C:\\users\\ann\\AppData\\Roaming"),
            u"C:\\users\\ann\\AppData\\Roaming\\Macromedia\\Flash Player\\#SharedObjects");
  EXPECT_EQ(FlashSharedObjectsPath(u"C:\\Roaming\\"), u"C:\\Roaming\\Macromedia\\Flash Player\\#SharedObjects");
  EXPECT_EQ(FlashSharedObjectsPath(u""), u"");
}

TEST(CacheLogic, ChildPathHasOneSeparator) {
  EXPECT_EQ(ChildPath(u"C:\\a", u"b.sol"), u"C:\\a\\b.sol");
  EXPECT_EQ(ChildPath(u"C:\\a\\", u"b.sol"), u"C:\\a\\b.sol");
  EXPECT_EQ(ChildPath(u"C:\\a/", u"b"), u"C:\\a/b");
}

TEST(CacheLogic, TreeDeletionRefusesEmptyRootsAndClimbingPaths) {
  // Each entry has no more parts than its root uses, or contains a "." or ".." part. Doubled
  // separators add no part, so "C:\\" with two backslashes still counts as a bare drive.
  const char16_t* unsafe[] = {u"",          u"\\",        u"/",           u"C:",          u"c:\\",
                              u"C:/",       u"C:\\\\",    u"\\\\server\\share", u"\\\\server\\share\\",
                              u"\\\\?\\C:\\", u"\\\\.\\D:", u"\\\\?\\UNC\\srv\\share\\",
                              u"C:\\a\\..",   u"C:\\a\\..\\..\\Windows", u"C:\\a\\.\\b", u".", u".."};
  for (const char16_t* p : unsafe) EXPECT_TRUE(IsUnsafeTreeRoot(p)) << ToUtf8(p);
  // Each keeps at least one part past its root. "C:\a..b\.c" passes because only whole parts equal
  // to "." or ".." count.
  const char16_t* safe[] = {u"C:\\a",           u"C:\\users\\x\\INetCache\\", u"\\\\server\\share\\dir",
                            u"\\\\?\\C:\\dir",  u"\\\\?\\UNC\\srv\\share\\dir", u"C:dir",
                            u"\\dir",           u"dir\\sub",   u"C:\\a..b\\.c"};
  for (const char16_t* p : safe) EXPECT_FALSE(IsUnsafeTreeRoot(p)) << ToUtf8(p);
}

TEST(CacheLogic, TreeWalkNeverEntersALinkedFolder) {
  struct Case {
    const char16_t* name;
    uint32_t attributes;
    TreeStep step;
  };
  // Read-only does not stop a descent, "..." is an ordinary name, and a link without the directory
  // bit is deleted like a file.
  const Case cases[] = {
      {u".", win32::kFileAttributeDirectory, TreeStep::kSkip},
      {u"..", win32::kFileAttributeDirectory, TreeStep::kSkip},
      {u"sub", win32::kFileAttributeDirectory, TreeStep::kDescend},
      {u"sub", win32::kFileAttributeDirectory | win32::kFileAttributeReadOnly, TreeStep::kDescend},
      {u"junction", win32::kFileAttributeDirectory | win32::kFileAttributeReparsePoint, TreeStep::kRemoveLink},
      {u"a.sol", 0x20, TreeStep::kDeleteFile},
      {u"...", 0x20, TreeStep::kDeleteFile},
      {u"filelink", win32::kFileAttributeReparsePoint, TreeStep::kDeleteFile},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassifyTreeEntry(c.name, c.attributes), c.step) << ToUtf8(c.name) << " " << c.attributes;
}

TEST(CacheLogic, ReadOnlyIsClearedOnlyOnPlainFiles) {
  EXPECT_TRUE(NeedsReadOnlyCleared(win32::kFileAttributeReadOnly | 0x20));
  EXPECT_FALSE(NeedsReadOnlyCleared(0x20));
  // A read-only link keeps its attributes.
  EXPECT_FALSE(NeedsReadOnlyCleared(win32::kFileAttributeReadOnly | win32::kFileAttributeReparsePoint));
}

TEST(CacheLogic, TreeErrorsReportTheLastFileFailureBeforeTheFolders) {
  TreeErrors none;
  EXPECT_EQ(none.Code(), 0u);

  TreeErrors folderOnly;
  folderOnly.FolderFailed(145);
  EXPECT_EQ(folderOnly.Code(), 145u);

  // Of two file failures the later one is reported, and any file failure hides the folder's.
  TreeErrors files;
  files.FileFailed(32);
  files.FileFailed(5);
  files.FolderFailed(145);
  EXPECT_EQ(files.Code(), 5u);
}

}  // namespace
}  // namespace verev::services
