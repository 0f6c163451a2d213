// The batch script that deletes the executable once its process has ended.
// It is 8-bit text in the ANSI code page with CR LF line ends; paths reach
// it already converted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace verev::uninstall {

// Echo requests per pass of the wait loop (one: a pass takes well under a second).
inline constexpr int kPingsPerPass = 1;
// The script never exceeds this many bytes.
inline constexpr size_t kScriptBufferBytes = 2048;
// GetTempFileName prefix; the system keeps its first three letters.
inline constexpr char16_t kScriptPrefix[] = u"DelSelf";

// The folder part of an executable path: up to, not including, its last
// backslash; the whole path when there is none.
std::string_view FolderOf(std::string_view exePath);

// True when the executable is alone in its folder (tree file count of at most
// one), so the script may also empty and remove the folder.
bool RemovesFolder(size_t filesInFolderTree);

// cmd expands %NAME% even inside quotes, so a literal '%' in a path is doubled.
std::string QuoteSafe(std::string_view path);

// The whole script. With `removeFolder` false it waits until the executable
// can be deleted, then deletes itself; with true it also deletes the files of
// the folder and the folder. Empty when the result would not fit the buffer.
std::string SelfDeleteScript(std::string_view exePath, std::string_view scriptPath, bool removeFolder);

}  // namespace verev::uninstall
