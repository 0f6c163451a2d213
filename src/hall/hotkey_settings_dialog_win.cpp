/*
 * Win32 side of the hotkey settings dialog. It loads the three saved hotkeys into capture-only
 * edits, catches key downs before the dialog manager does and routes them through CaptureKey. On
 * OK it rebuilds every edit's state for DecideSave, then either shows the conflict box or writes
 * the decided values and notifies the halls. Each edit's kept main key lives in bossVk_, switchVk_
 * or soundVk_. That key is set at load and by every capture, and OK reads it with the edit's text,
 * because the text alone may show modifiers with no main key. OnInitDialog creates a light brush
 * that paints the three group boxes.
 */
#include "hall/hotkey_settings_dialog_win.h"

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "protocol/hotkey_win.h"
#include "res/resource.h"
#include "skin/skin_message_box_win.h"
#include "skin/skin_image_win.h"

namespace verev::hall {
namespace {

constexpr COLORREF kGroupBack = RGB(231, 241, 247);

// Iteration list for the three edits. OnOK indexes its arrays by each enumerator's value, so each
// edit lands in its own slot whatever this order.
constexpr std::array<HotkeyEdit, kHotkeyEditCount> kEdits{HotkeyEdit::kBoss, HotkeyEdit::kSwitch,
                                                          HotkeyEdit::kSound};

bool IsGroupBox(int id) { return id == IDC_BOSS_GROUP || id == IDC_SWITCH_GROUP || id == IDC_SOUND_GROUP; }

}  // namespace

bool HotkeyCaptureEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // Setting result to 0 and returning true keeps these messages from the edit's own procedure, so
  // no typed, pasted or undone text can appear. Key downs still go to the base and are caught
  // earlier, in the dialog's PreTranslateMessage.
  switch (msg) {
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
      result = 0;
      return true;
    default:
      return fw::Control::OnMessage(msg, wp, lp, result);
  }
}

INT_PTR RunSettingsDialog(HWND hall) {
  HotkeySettingsDialog dialog(hall);
  return dialog.DoModal();
}

HotkeySettingsDialog::HotkeySettingsDialog(HWND parent, std::wstring iniPath)
    : SkinnedDialog(IDD_SETTINGS, parent), iniPath_(iniPath.empty() ? protocol::HotkeyIniPath() : std::move(iniPath)) {}

HotkeySettingsDialog::~HotkeySettingsDialog() {
  // Before the controls' objects go, so that none outlives its window's subclass.
  if (hwnd()) ::DestroyWindow(hwnd());
}

void HotkeySettingsDialog::DoDataExchange() {
  SubclassControl(IDC_BOSS_KEY, bossKeyEdit_);
  SubclassControl(IDC_SWITCH_KEY, switchKeyEdit_);
  SubclassControl(IDC_SOUND_KEY, soundKeyEdit_);
  constexpr std::array<int, 6> kLabelIds{IDC_BOSS_PROMPT,    IDC_BOSS_EXAMPLE,  IDC_SWITCH_PROMPT,
                                         IDC_SWITCH_EXAMPLE, IDC_SOUND_PROMPT, IDC_SOUND_EXAMPLE};
  // Each id is wrapped by the label at the same index of labels_, so the two orders must match.
  for (size_t i = 0; i < kLabelIds.size(); ++i) SubclassControl(kLabelIds[i], labels_[i]);
  SubclassControl(IDOK, okButton_);
  SubclassControl(IDCANCEL, cancelButton_);
}

BOOL HotkeySettingsDialog::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  SetTitleText(L"设置");
  skin::SkinImages images;
  images.background = skin::LoadSkinBitmap(fw::Instance(), IDP_FRAME_LIGHT);
  images.close = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE);
  ApplySkin(skin::TitledFrameStyle(), std::move(images));
  buttonStrip_ = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  okButton_.SetImageStrip(buttonStrip_.get(), false);
  cancelButton_.SetImageStrip(buttonStrip_.get(), false);
  okButton_.text_ = L"确定";
  cancelButton_.text_ = L"取消";
  // Returned from WM_CTLCOLOR* for the group boxes. The dialog owns it, so the brush lives as long
  // as the dialog does.
  groupBrush_ = fw::UniqueBrush(::CreateSolidBrush(kGroupBack));

  // When the file or key is missing, LoadHotkey gives the defaults (F10, Ctrl + Tab, Ctrl + Q), as
  // the dialog tests show.
  const wchar_t* ini = iniPath_.c_str();
  ShowSetting(bossKeyEdit_, bossVk_, protocol::LoadHotkey(ini, protocol::kBossKeySlot));
  ShowSetting(switchKeyEdit_, switchVk_, protocol::LoadHotkey(ini, protocol::kSwitchKeySlot));
  ShowSetting(soundKeyEdit_, soundVk_, protocol::LoadHotkey(ini, protocol::kSoundKeySlot));
  return TRUE;
}

void HotkeySettingsDialog::ShowSetting(HotkeyCaptureEdit& edit, int& storedVk, const protocol::HotkeySetting& setting) {
  // Kept so that a later capture naming no main key, or OK on an incomplete text, still has this
  // key. A code with no name shows its modifiers only, yet stays stored here.
  storedVk = setting.vk;
  ::SetWindowTextW(edit.hwnd(), WidePtr(protocol::FormatHotkey(setting.vk, setting.modifiers)));
}

HWND HotkeySettingsDialog::EditWindow(HotkeyEdit edit) const { return Edit(edit).hwnd(); }

// kBoss and any value outside the enum fall through to the boss edit; StoredVk does the same.
const HotkeyCaptureEdit& HotkeySettingsDialog::Edit(HotkeyEdit edit) const {
  switch (edit) {
    case HotkeyEdit::kSwitch: return switchKeyEdit_;
    case HotkeyEdit::kSound: return soundKeyEdit_;
    case HotkeyEdit::kBoss: break;
  }
  return bossKeyEdit_;
}

int& HotkeySettingsDialog::StoredVk(HotkeyEdit edit) {
  switch (edit) {
    case HotkeyEdit::kSwitch: return switchVk_;
    case HotkeyEdit::kSound: return soundVk_;
    case HotkeyEdit::kBoss: break;
  }
  return bossVk_;
}

std::wstring HotkeySettingsDialog::EditText(HotkeyEdit edit) const {
  const HWND window = EditWindow(edit);
  // The buffer holds the length plus one for the terminator. It is then shrunk to the count
  // actually copied, so the string carries no trailing NUL.
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

bool HotkeySettingsDialog::PreTranslateMessage(MSG& msg) {
  const bool systemKey = msg.message == WM_SYSKEYDOWN;
  const int vk = static_cast<int>(msg.wParam);
  // Only WM_KEYDOWN, and the WM_SYSKEYDOWN of F10 and Alt, are considered. Other system keys such
  // as Alt + letter go on to the base handling.
  if ((msg.message != WM_KEYDOWN && !systemKey) || !CaptureLooksAt(systemKey, vk)) {
    return SkinnedDialog::PreTranslateMessage(msg);
  }
  // Esc and Enter are consumed wherever the focus is, so they never reach the dialog manager as
  // cancel or default-button presses.
  if (IsSwallowedKey(vk)) return true;
  const HWND focus = ::GetFocus();
  for (HotkeyEdit edit : kEdits) {
    // Keys pressed while focus is outside the three edits are handled normally.
    if (focus && focus == EditWindow(edit)) {
      Capture(edit, vk);
      return true;
    }
  }
  return SkinnedDialog::PreTranslateMessage(msg);
}

void HotkeySettingsDialog::Capture(HotkeyEdit edit, int vk) {
  int& stored = StoredVk(edit);
  // Modifiers are read at the moment of the key down. The kept key is replaced only when
  // CaptureKey returns a new one; otherwise it is written back unchanged.
  const CaptureResult captured = CaptureKey(edit, vk, protocol::HeldModifiers(), stored);
  stored = captured.storedVk;
  // SetWindowTextW goes through WM_SETTEXT, which the capture edit does not block. The selection
  // runs from the text's length to the end, so it is empty and the caret sits last, as the dialog
  // test checks.
  const HWND window = EditWindow(edit);
  ::SetWindowTextW(window, WidePtr(captured.text));
  ::SendMessageW(window, EM_SETSEL, captured.text.size(), -1);
  ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

void HotkeySettingsDialog::OnOK() {
  std::array<HotkeyEditState, kHotkeyEditCount> states;
  for (HotkeyEdit edit : kEdits) {
    HotkeyEditState& state = states[static_cast<size_t>(edit)];
    state.text = AsU16(EditText(edit));
    state.storedVk = StoredVk(edit);
    // The saved value is re-read from the file at OK, not taken from what was loaded at open.
    state.saved = protocol::LoadHotkey(iniPath_.c_str(), SlotOf(edit));
  }
  const SaveDecision decision = DecideSave(states);
  // On a refusal the dialog stays open and nothing is written or announced, so the player can fix
  // the keys.
  if (decision.conflict) {
    // char16_t and wchar_t are both 16-bit on Windows, so the conflict text can be passed as a
    // wide string.
    skin::SkinMessageBox(hwnd(), reinterpret_cast<const wchar_t*>(kHotkeyConflictText), skin::kPromptCaption, 0);
    return;
  }
  for (HotkeyEdit edit : kEdits) {
    if (const auto& write = decision.writes[static_cast<size_t>(edit)]) {
      protocol::SaveHotkey(iniPath_.c_str(), SlotOf(edit), *write);
    }
  }
  // Sent after the writes, whether or not any slot was written.
  protocol::NotifyHotkeysChanged();
  EndDialog(IDOK);
}

void HotkeySettingsDialog::OnCancel() { EndDialog(IDCANCEL); }

bool HotkeySettingsDialog::ColorGroupBox(HWND control, HDC dc, LRESULT& result) {
  // Returning false lets other controls keep the base dialog's colours. For a group box, the brush
  // handle returned as the LRESULT is the WM_CTLCOLOR* reply.
  if (!IsGroupBox(::GetDlgCtrlID(control))) return false;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  result = reinterpret_cast<LRESULT>(groupBrush_.get());
  return true;
}

bool HotkeySettingsDialog::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // By the WM_CTLCOLOR* convention, lParam carries the control's window and wParam its device
      // context.
      if (ColorGroupBox(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), result)) return true;
      break;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::hall
