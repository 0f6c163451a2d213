#include "skin/skin_showcase_win.h"

#include <commctrl.h>

#include <chrono>
#include <thread>

#include "fw/app_win.h"
#include "fw/dialog_template.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::skin {

namespace {

std::vector<std::uint8_t> ShowcaseTemplate() {
  fw::DialogLayout layout;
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

CShowcaseDlg::CShowcaseDlg() : CDlgEx(ShowcaseTemplate()) {}

BOOL CShowcaseDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  m_nTitleHeight = 30;
  m_nBorder = 4;
  m_nBtnRight = 0;
  m_nBtnTop = 0;
  m_nBtnGap = 0;
  SetTitleText(kShowTitle);
  HINSTANCE inst = fw::Instance();
  m_hbmClose = LoadSkinBitmap(inst, IDP_BTN_CLOSE);
  m_hbmMin = LoadSkinBitmap(inst, IDP_BTN_MINIMIZE);
  SetSkin(m_hbmClose.get(), m_hbmMin.get(), LoadSkinBitmap(inst, IDP_FRAME_LIGHT), false, true,
          LoadSkinBitmap(inst, IDP_BTN_MAXIMIZE), LoadSkinBitmap(inst, IDP_BTN_RESTORE));
  m_bResizable = true;

  SubclassControl(kShowLabel, m_label);
  SubclassControl(kShowProgress, m_progress);
  m_progress.SetImages(LoadSkinBitmap(inst, IDP_PROGRESS_TRACK), LoadSkinBitmap(inst, IDP_PROGRESS_FILL));
  ::SendMessageW(m_progress.hwnd(), PBM_SETRANGE32, 0, 100);
  ::SendMessageW(m_progress.hwnd(), PBM_SETPOS, 50, 0);

  m_hbmText1 = LoadSkinBitmap(inst, IDP_BTN_TEXT);
  m_hbmText2 = LoadSkinBitmap(inst, IDP_BTN_TEXT);
  SubclassControl(kShowStart, m_btnStart);
  SubclassControl(kShowCancel, m_btnCancel);
  m_btnStart.SetImageStrip(m_hbmText1.get(), true);
  m_btnCancel.SetImageStrip(m_hbmText2.get(), true);
  return TRUE;
}

HWND WaitForDialog(const wchar_t* title) {
  using namespace std::chrono_literals;
  for (int i = 0; i < 500; ++i) {
    HWND found = ::FindWindowW(L"#32770", title);
    if (found && ::IsWindowVisible(found)) return found;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

void RunShowcaseDialog(const std::function<void(HWND)>& whileShown) {
  CShowcaseDlg dialog;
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
