// Uninstallation: shortcuts, the registry key, the self-delete script and the
// removal count.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "app/stats_win.h"

namespace verev {

// Files in `folder` and, recursively, its subfolders (folders themselves do
// not count). A folder that cannot be listed counts as one file, and so does
// a linked folder, which is not followed.
size_t CountFilesInTree(const wchar_t* folder);

// Appends `text` to the file at `path`, creating it when missing. Answers the
// number of bytes written, or -1 with the system's error code kept.
int AppendTextToFile(const wchar_t* path, std::string_view text);

// Writes and starts, hidden and at idle priority, the script that deletes
// `exePath` as soon as nothing holds it (and its folder when it is alone
// there). Answers the script's path, empty when no script was started.
std::wstring ScheduleDeleteOf(const std::wstring& exePath);
// The same for this executable.
void ScheduleSelfDelete();

// The final message, its caption and type.
using MessageShower = std::function<int(const wchar_t* text, const wchar_t* caption, UINT type)>;

struct UninstallHooks {
  std::wstring exePath;  // the executable to delete
  PlatformConfig platform;  // where the removal is reported
  PingStarter startPing;
  MessageShower showMessage;
};

// Removes the registry key and the shortcuts (and the start-menu folder when
// nothing else is in it), schedules the deletion of the executable, counts
// and pings the removal and shows the final message; answers its result.
int UninstallSelf(const PlatformConfig& platform, const PingStarter& startPing);
int UninstallWith(const UninstallHooks& hooks);

}  // namespace verev
