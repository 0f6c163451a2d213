// CSettingDlg: the hotkey settings. The player clicks into one of three edits and
// presses the new combination; the edit shows it at once. OK saves what is complete
// to "Statistic.ini" and tells every hall to reload; cancel leaves everything as it
// was. The rules behind it are in setting_rules.h.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "fw/control_win.h"
#include "fw/handles_win.h"
#include "hall/setting_rules.h"
#include "skin/btn_ex_win.h"
#include "skin/dlg_ex_win.h"
#include "skin/static_ex_win.h"

namespace verev::hall {

// What the hall's "设置..." menu item calls: runs the dialog modally over the hall
// and answers IDOK when it saved, IDCANCEL otherwise (-1 when it could not open).
INT_PTR RunSettingsDialog(HWND hall);

// An edit whose text only the capture sets. Characters (an input method's too),
// paste, cut, clear and undo are dropped: OK saves the captured key with the
// modifiers the text names, so any other text would save something else than shown.
class CHotkeyEdit : public fw::Control {
 protected:
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class CSettingDlg : public skin::CDlgEx {
 public:
  // `iniPath`: the settings file; empty for "Statistic.ini" beside the executable.
  explicit CSettingDlg(HWND parent, std::wstring iniPath = {});
  ~CSettingDlg() override;

  bool PreTranslateMessage(MSG& msg) override;

  // The main key each edit last loaded or captured.
  int bossVk() const { return m_nBossVk; }
  int switchVk() const { return m_nSwitchVk; }
  int soundVk() const { return m_nSoundVk; }
  HWND EditWindow(HotkeyEdit edit) const;

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void ShowSetting(CHotkeyEdit& edit, int& storedVk, const HotkeySetting& setting);
  void Capture(HotkeyEdit edit, int vk);
  int& StoredVk(HotkeyEdit edit);
  const CHotkeyEdit& Edit(HotkeyEdit edit) const;
  std::wstring EditText(HotkeyEdit edit) const;
  bool ColorGroupBox(HWND control, HDC dc, LRESULT& result);

  std::wstring iniPath_;
  CHotkeyEdit m_editBossKey;
  CHotkeyEdit m_editSwitchKey;
  CHotkeyEdit m_editSoundKey;
  std::array<skin::CStaticEx, 6> m_labels;  // prompts and examples
  skin::CBtnEx m_btnOK;
  skin::CBtnEx m_btnCancel;
  int m_nBossVk = 0;
  int m_nSwitchVk = 0;
  int m_nSoundVk = 0;
  fw::UniqueBitmap closeStrip_;   // the title close button copies it
  fw::UniqueBitmap buttonStrip_;  // the two buttons copy their states from it
  fw::UniqueBrush groupBrush_;
};

}  // namespace verev::hall
