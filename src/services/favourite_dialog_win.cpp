/*
 * Shows the favourite dialog with the proposal from the page title in its name box. On OK it hands
 * the folder, the typed name and the page address to PlanFavouriteFile, with AddressInAnsiCodePage
 * as the converter, and then writes the planned bytes with WriteWholeFile. A refused name keeps
 * the dialog open for retyping. Any other refusal, or a failed write, tells the player and ends
 * the dialog with IDCANCEL.
 */
#include "services/favourite_dialog_win.h"

#include <shlobj.h>

#include <vector>

#include "base/wide_win.h"
#include "fw/handles_win.h"
#include "res/resource.h"
#include "skin/skin_message_box_win.h"

namespace verev::services {
namespace {

// Empty when the shell cannot give the folder, which the planner refuses as kNoFolder instead of
// writing to a relative path.
std::wstring FavoritesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, SHGFP_TYPE_CURRENT, path))) return {};
  return path;
}

}  // namespace

// An empty address gives an empty string, not nothing, so the planner's kNoAddress check decides
// instead of kAddressNotInCodePage.
std::optional<std::string> AddressInAnsiCodePage(u16view address) {
  if (address.empty()) return std::string();
  const std::wstring wide = AsWide(address);
  const int length = static_cast<int>(wide.size());
  BOOL replaced = FALSE;
  // The first call only measures. WC_NO_BEST_FIT_CHARS makes a character without an exact form set
  // `replaced` instead of becoming a look-alike, so such an address is refused.
  const int bytes =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &replaced);
  if (bytes <= 0 || replaced) return std::nullopt;
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, ansi.data(), bytes, nullptr, &replaced);
  if (replaced) return std::nullopt;
  return ansi;
}

// CREATE_ALWAYS truncates an existing file, so no tail of a longer old shortcut survives; a short
// write counts as failure.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  const fw::UniqueHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

FavouriteDialog::FavouriteDialog(const std::wstring& pageTitle, const std::wstring& pageAddress, HWND parent)
    : fw::Dialog(IDD_FAVOURITE, parent),
      proposedName_(AsWide(ProposedFavouriteName(AsU16(pageTitle)))),
      pageAddress_(pageAddress) {}

BOOL FavouriteDialog::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  const HWND edit = Item(IDC_FAVOURITE_NAME);
  // Same limit as CheckFavouriteName, so the box cannot hold a name that would be refused for its
  // length.
  SendMessageW(edit, EM_LIMITTEXT, kFavouriteNameUnits - 1, 0);
  SetWindowTextW(edit, proposedName_.c_str());
  return TRUE;
}

std::wstring FavouriteDialog::NameTyped() const {
  const HWND edit = Item(IDC_FAVOURITE_NAME);
  std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  const int length = GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return std::wstring(text.data(), static_cast<size_t>(length > 0 ? length : 0));
}

void FavouriteDialog::Tell(const char16_t* message) {
  skin::SkinMessageBox(hwnd(), AsWide(message).c_str(), skin::kPromptCaption, 0);
}

void FavouriteDialog::OnOK() {
  const std::wstring folder = folder_ ? *folder_ : FavoritesFolder();
  const FavouriteFile file =
      PlanFavouriteFile(AsU16(folder), AsU16(NameTyped()), AsU16(pageAddress_), AddressInAnsiCodePage);
  if (file.refusal != FavouriteRefusal::kNone) {
    Tell(FavouriteRefusalMessage(file.refusal));
    // Selecting all the text lets the player type the replacement at once.
    if (RefusalLetsThePlayerRetry(file.refusal)) {
      SetFocus(Item(IDC_FAVOURITE_NAME));
      SendMessageW(Item(IDC_FAVOURITE_NAME), EM_SETSEL, 0, -1);
      return;
    }
    EndDialog(IDCANCEL);
    return;
  }
  if (!WriteWholeFile(AsWide(file.path), file.bytes)) {
    Tell(kFavouriteWriteFailedMessage);
    EndDialog(IDCANCEL);
    return;
  }
  EndDialog(IDOK);
}

}  // namespace verev::services
