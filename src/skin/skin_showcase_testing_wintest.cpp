/*
 * Builds the showcase dialog from an in-memory template and runs it modally while a helper thread
 * drives it. ShowcaseTemplate lays out a label, a progress control and two push buttons under
 * fixed IDs. OnInitDialog skins the frame and subclasses each control by those IDs.
 * RunShowcaseDialog starts a thread that finds the dialog by its title, runs the caller's callback
 * and posts WM_CLOSE so that DoModal returns.
 */
#include "skin/skin_showcase_testing_win.h"

#include <commctrl.h>

#include <chrono>
#include <thread>

#include "fw/message_loop_win.h"
#include "fw/dialog_blueprint.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::skin {

namespace {

std::vector<std::uint8_t> ShowcaseTemplate() {
  fw::DialogBlueprint layout;
  layout.style = WS_POPUP | WS_SYSMENU;
  layout.cx = 281;
  layout.cy = 110;
  layout.pointSize = 8;
  layout.items = {
      {SS_LEFT, 0, 8, 24, 200, 9, kShowLabel, fw::ControlClass::kStatic, {},
       u"正在下载新版本，请稍候。下载完成后程序会自动重新启动，您无需进行任何操作。"},
      {0, 0, 11, 60, 258, 12, kShowProgress, fw::ControlClass::kStatic, u"msctls_progress32", u""},
      {BS_PUSHBUTTON, 0, 150, 84, 38, 15, kShowStart, fw::ControlClass::kButton, {}, u"开始"},
      {BS_PUSHBUTTON, 0, 200, 84, 38, 15, kShowCancel, fw::ControlClass::kButton, {}, u"取消"},
  };
  return fw::BuildDialogTemplate(layout);
}

}  // namespace

ShowcaseDialog::ShowcaseDialog() : SkinnedDialog(ShowcaseTemplate()) {}

BOOL ShowcaseDialog::OnInitDialog() {
  // The base's initialisation runs before the title and skin are applied.
  SkinnedDialog::OnInitDialog();
  SetTitleText(kShowTitle);
  HINSTANCE inst = fw::Instance();
  SkinnedFrameStyle style = TitledFrameStyle();
  // Resizable turns on the border resize zones of HitTestFrame.
  style.resizable = true;
  ApplySkin(style, {.background = LoadSkinBitmap(inst, IDP_FRAME_LIGHT),
                    .close = LoadSkinBitmap(inst, IDP_BTN_CLOSE),
                    .minimize = LoadSkinBitmap(inst, IDP_BTN_MINIMIZE),
                    .maximize = LoadSkinBitmap(inst, IDP_BTN_MAXIMIZE),
                    .restore = LoadSkinBitmap(inst, IDP_BTN_RESTORE)});

  // Controls are found by the IDs the template gave them, so these must match ShowcaseTemplate.
  SubclassControl(kShowLabel, label_);
  SubclassControl(kShowProgress, progress_);
  progress_.SetImages(LoadSkinBitmap(inst, IDP_PROGRESS_TRACK), LoadSkinBitmap(inst, IDP_PROGRESS_FILL));
  ::SendMessageW(progress_.hwnd(), PBM_SETRANGE32, 0, 100);
  ::SendMessageW(progress_.hwnd(), PBM_SETPOS, 50, 0);

  // The dialog keeps the strips in members and hands the buttons only raw handles; each button
  // gets its own load of the resource.
  text1Bitmap_ = LoadSkinBitmap(inst, IDP_BTN_TEXT);
  text2Bitmap_ = LoadSkinBitmap(inst, IDP_BTN_TEXT);
  SubclassControl(kShowStart, startButton_);
  SubclassControl(kShowCancel, cancelButton_);
  startButton_.SetImageStrip(text1Bitmap_.get(), true);
  cancelButton_.SetImageStrip(text2Bitmap_.get(), true);
  return TRUE;
}

HWND WaitForDialog(const wchar_t* title) {
  using namespace std::chrono_literals;
  // 500 tries 10 ms apart, about 5 s; #32770 is the system dialog class, and a found but still
  // hidden dialog keeps the loop going.
  for (int i = 0; i < 500; ++i) {
    HWND found = ::FindWindowW(L"#32770", title);
    if (found && ::IsWindowVisible(found)) return found;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

void RunShowcaseDialog(const std::function<void(HWND)>& whileShown) {
  ShowcaseDialog dialog;
  // The thread captures by reference; join follows DoModal, so dialog and whileShown outlive it.
  // If no dialog appears, the helper returns without posting WM_CLOSE.
  std::thread helper([&] {
    HWND h = WaitForDialog(kShowTitle);
    if (!h) return;
    whileShown(h);
    ::PostMessageW(h, WM_CLOSE, 0, 0);
  });
  dialog.DoModal();
  helper.join();
}

}  // namespace verev::skin
