/*
 * Turns an entergame command into an action. A refused command, or one that is not a command, does
 * nothing; an existing client file is launched; otherwise the player chooses between the download
 * dialog and having the shell open the command's download address.
 */
#include "game/client_start_win.h"

#include <shellapi.h>
#include <shlobj.h>

#include "fw/process_win.h"
#include "protocol/start_role.h"
#include "base/wide_win.h"
#include "game/game_prompt_win.h"

namespace verev::game {
namespace {

constexpr wchar_t kOfferText[] = L"下载Parvex登录器，玩游戏更加方便快捷，现在就去下载吧？";
constexpr wchar_t kOfferCaption[] = L"VintroParvex游戏大厅";
constexpr unsigned kOkCancel = 1;
constexpr int kAnswerOk = 1;

}  // namespace

void StartClientOrOfferDownload(const EnterGameCommand& command, HWND hall, const net::ClientDownloadSetup& download) {
  if (command.action != EnterGameAction::kStartClient) return;
  const u16 folder = InstallFolder(AsU16(ShellFolder(CSIDL_COMMON_APPDATA)));
  const u16 path = ClientExePath(folder, command.clientKey);
  if (path.empty()) return;  // a key too long for a path names no client
  // Any file attributes found at the path count as an installed client.
  if (GetFileAttributesW(WidePtr(path)) != INVALID_FILE_ATTRIBUTES) {
    LaunchProcess(WidePtr(path));
    return;
  }
  if (ShowPrompt(hall, kOfferText, kOfferCaption, kOkCancel) == kAnswerOk) {
    net::RunClientDownloadDialog(AsWide(command.clientKey), hall, download);
    return;
  }
  // For kStartClient, downloadUrl is either an address IsWebAddress accepted or the caller's
  // default.
  ShellExecuteW(nullptr, L"open", WidePtr(command.downloadUrl), nullptr, nullptr, SW_SHOW);
}

}  // namespace verev::game
