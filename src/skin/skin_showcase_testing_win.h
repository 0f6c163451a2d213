// Test-only: a skinned dialog with every skinned control on it (title buttons, two
// text buttons, a wrapping label and an image progress bar), as the product's
// dialogs put them together. Compiled into wintest_skin only.
#pragma once

#include <windows.h>

#include <functional>

#include "skin/skinned_dialog_win.h"
#include "skin/image_progress_bar_win.h"
#include "skin/skin_label_win.h"

namespace verev::skin {

inline constexpr int kShowLabel = 300;
inline constexpr int kShowProgress = 301;
inline constexpr int kShowStart = 302;
inline constexpr int kShowCancel = 303;
inline constexpr wchar_t kShowTitle[] = L"Vintro - Caldrevan 更新";

class ShowcaseDialog : public SkinnedDialog {
 public:
  ShowcaseDialog();
  SkinLabel label_;
  ImageProgressBar progress_;
  ImageButton startButton_;
  ImageButton cancelButton_;
  fw::UniqueBitmap text1Bitmap_;
  fw::UniqueBitmap text2Bitmap_;

 protected:
  BOOL OnInitDialog() override;
};

// Runs the dialog modally; `whileShown` runs on a helper thread once it is visible,
// after which the dialog is closed.
void RunShowcaseDialog(const std::function<void(HWND)>& whileShown);

// Finds the visible top-level dialog with that title, waiting up to 5 s.
HWND WaitForDialog(const wchar_t* title);

}  // namespace verev::skin
