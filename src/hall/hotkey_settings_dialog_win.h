// HotkeySettingsDialog: the hotkey settings. The player clicks into one of three edits and
// presses the new combination; the edit shows it at once. OK saves what is complete
// to "Statistic.ini" and tells every hall to reload; cancel leaves everything as it
// was. The rules behind it are in hotkey_settings_dialog.h.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "fw/control_win.h"
#include "fw/handles_win.h"
#include "hall/hotkey_settings_dialog.h"
#include "skin/image_button_win.h"
#include "skin/skinned_dialog_win.h"
#include "skin/skin_label_win.h"

namespace verev::hall {

// What the hall's "设置..." menu item calls: runs the dialog modally over the hall
// and answers IDOK when it saved, IDCANCEL otherwise (-1 when it could not open).
INT_PTR RunSettingsDialog(HWND hall);

// An edit whose text only the capture sets. Characters (an input method's too),
// paste, cut, clear and undo are dropped: OK saves the captured key with the
// modifiers the text names, so any other text would save something else than shown.
class HotkeyCaptureEdit : public fw::Control {
 protected:
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

class HotkeySettingsDialog : public skin::SkinnedDialog {
 public:
  // `iniPath`: the settings file; empty for "Statistic.ini" beside the executable.
  explicit HotkeySettingsDialog(HWND parent, std::wstring iniPath = {});
  ~HotkeySettingsDialog() override;

  bool PreTranslateMessage(MSG& msg) override;

  // The main key each edit last loaded or captured.
  int bossVk() const { return bossVk_; }
  int switchVk() const { return switchVk_; }
  int soundVk() const { return soundVk_; }
  HWND EditWindow(HotkeyEdit edit) const;

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void ShowSetting(HotkeyCaptureEdit& edit, int& storedVk, const protocol::HotkeySetting& setting);
  void Capture(HotkeyEdit edit, int vk);
  int& StoredVk(HotkeyEdit edit);
  const HotkeyCaptureEdit& Edit(HotkeyEdit edit) const;
  std::wstring EditText(HotkeyEdit edit) const;
  bool ColorGroupBox(HWND control, HDC dc, LRESULT& result);

  std::wstring iniPath_;
  HotkeyCaptureEdit bossKeyEdit_;
  HotkeyCaptureEdit switchKeyEdit_;
  HotkeyCaptureEdit soundKeyEdit_;
  std::array<skin::SkinLabel, 6> labels_;  // prompts and examples
  skin::ImageButton okButton_;
  skin::ImageButton cancelButton_;
  int bossVk_ = 0;
  int switchVk_ = 0;
  int soundVk_ = 0;
  fw::UniqueBitmap buttonStrip_;  // the two buttons copy their states from it
  fw::UniqueBrush groupBrush_;
};

}  // namespace verev::hall
