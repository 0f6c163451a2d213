// The favourite dialog of a game page (template 159, a plain system dialog): asks
// for a name, proposing the page title, and saves the page as an Internet shortcut
// in the player's Favorites folder.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "fw/dialog_win.h"
#include "services/favourite.h"

namespace verev::services {

// The address in the system ANSI code page, or nothing when a character has no
// exact form there.
std::optional<std::string> AddressInAnsiCodePage(u16view address);

// Writes `bytes` as the whole file `path`, replacing a file of that name.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);

class FavouriteDialog : public fw::Dialog {
 public:
  FavouriteDialog(const std::wstring& pageTitle, const std::wstring& pageAddress, HWND parent);

  // Where the shortcut goes; the player's Favorites folder unless set.
  void SetFolder(std::wstring folder) { folder_ = std::move(folder); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  std::wstring NameTyped() const;
  void Tell(const char16_t* message);

  std::wstring proposedName_;
  std::wstring pageAddress_;
  std::optional<std::wstring> folder_;
};

}  // namespace verev::services
