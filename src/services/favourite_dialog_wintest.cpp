// The Windows side of the favourite shortcut: the address in the system ANSI code
// page and the whole-file write. The dialog itself is driven end to end through
// Ctrl+D in a game process (tests/e2e/game_e2e.cpp).
#include "services/favourite_dialog_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace verev::services {
namespace {

TEST(FavouriteAnsi, AsciiKeepsItsBytesAndACharacterWithoutAnExactFormIsRefused) {
  EXPECT_EQ(AddressInAnsiCodePage(u"http://127.0.0.1:9/p?a=1&b=2"), std::optional<std::string>("http://127.0.0.1:9/p?a=1&b=2"));
  // No ANSI code page holds this one; a best-fit '?' would save another address.
  EXPECT_EQ(AddressInAnsiCodePage(u"http://127.0.0.1:9/\U0001F600"), std::nullopt);
}

TEST(FavouriteFileWrite, ReplacesALongerFileWithExactlyTheNewBytes) {
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"verev_favourite_" + std::to_wstring(GetCurrentProcessId()) + L".url";
  ASSERT_TRUE(WriteWholeFile(path, std::string(300, 'x')));
  ASSERT_TRUE(WriteWholeFile(path, "[DEFAULT]\r\n"));
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  file.close();
  DeleteFileW(path.c_str());
  EXPECT_EQ(content.str(), "[DEFAULT]\r\n");
}

}  // namespace
}  // namespace verev::services
