/*
 * Runs the modal hotkey settings dialog. It has three edits that only the dialog can fill, one for
 * each hotkey slot of the settings file. PreTranslateMessage catches key-downs before the dialog's
 * normal keyboard handling and passes them to Capture for whichever edit has focus. Capture asks
 * CaptureKey for the text to show and the main key to keep. Beside each edit's text, the dialog
 * keeps a stored virtual key in a member, reached through StoredVk. OnOK gathers text, stored key
 * and the file's current value for every edit, lets DecideSave choose the writes or refuse them,
 * then saves and closes.
 */
#include "hall/setting_dlg_win.h"

#include "base/wide_win.h"
#include "fw/app_win.h"
#include "hall/hotkey_win.h"
#include "res/resource.h"
#include "skin/message_box_win.h"
#include "skin/skin_image_win.h"

namespace verev::hall {
namespace {

// Fill colour of the three group boxes; ColorGroupBox hands it out through groupBrush_.
constexpr COLORREF kGroupBack = RGB(231, 241, 247);

// OnOK uses each value as an index into its state array, so each entry must be below
// kHotkeyEditCount.
constexpr std::array<HotkeyEdit, kHotkeyEditCount> kEdits{HotkeyEdit::kBoss, HotkeyEdit::kSwitch,
                                                          HotkeyEdit::kSound};

bool IsGroupBox(int id) { return id == IDC_BOSS_GROUP || id == IDC_SWITCH_GROUP || id == IDC_SOUND_GROUP; }

}  // namespace

// Every message that could change the text through typing, an input method, the clipboard or undo
// is answered with 0 and consumed. WM_SETTEXT is not in the list, so the dialog's SetWindowTextW
// calls still reach the edit.
bool CHotkeyEdit::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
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

// The dialog lives on this stack frame, so its destructor runs as soon as DoModal returns.
INT_PTR RunSettingsDialog(HWND hall) {
  CSettingDlg dialog(hall);
  return dialog.DoModal();
}

// An empty path is replaced by HotkeyIniPath(); any other path is moved in unchanged.
CSettingDlg::CSettingDlg(HWND parent, std::wstring iniPath)
    : CDlgEx(IDD_SETTINGS, parent), iniPath_(iniPath.empty() ? HotkeyIniPath() : std::move(iniPath)) {}

CSettingDlg::~CSettingDlg() {
  // Before the controls' objects go, so that none outlives its window's subclass.
  if (hwnd()) ::DestroyWindow(hwnd());
}

void CSettingDlg::DoDataExchange() {
  SubclassControl(IDC_BOSS_KEY, m_editBossKey);
  SubclassControl(IDC_SWITCH_KEY, m_editSwitchKey);
  SubclassControl(IDC_SOUND_KEY, m_editSoundKey);
  // Each id's position matches its slot in m_labels one to one, and the two arrays have the same
  // count.
  constexpr std::array<int, 6> kLabelIds{IDC_BOSS_PROMPT,    IDC_BOSS_EXAMPLE,  IDC_SWITCH_PROMPT,
                                         IDC_SWITCH_EXAMPLE, IDC_SOUND_PROMPT, IDC_SOUND_EXAMPLE};
  for (size_t i = 0; i < kLabelIds.size(); ++i) SubclassControl(kLabelIds[i], m_labels[i]);
  SubclassControl(IDOK, m_btnOK);
  SubclassControl(IDCANCEL, m_btnCancel);
}

// The skin bitmaps and the brush are kept in members so that they live as long as the dialog. Each
// edit is then filled from the file.
BOOL CSettingDlg::OnInitDialog() {
  CDlgEx::OnInitDialog();
  m_nTitleHeight = 30;
  m_nBorder = 4;
  m_nBtnRight = 0;
  m_nBtnTop = 0;
  m_nBtnGap = 0;
  SetTitleText(L"设置");
  closeStrip_ = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_CLOSE);
  SetSkin(closeStrip_.get(), nullptr, skin::LoadSkinBitmap(fw::Instance(), IDP_FRAME_LIGHT), false, true, {}, {});
  buttonStrip_ = skin::LoadSkinBitmap(fw::Instance(), IDP_BTN_TEXT);
  m_btnOK.SetImageStrip(buttonStrip_.get(), false);
  m_btnCancel.SetImageStrip(buttonStrip_.get(), false);
  m_btnOK.m_strText = L"确定";
  m_btnCancel.m_strText = L"取消";
  groupBrush_ = fw::UniqueBrush(::CreateSolidBrush(kGroupBack));

  // Each edit gets both its shown text and its main key. An untouched edit therefore still hands
  // OnOK the key that matches its text.
  const wchar_t* ini = iniPath_.c_str();
  ShowSetting(m_editBossKey, m_nBossVk, LoadHotkey(ini, kBossKeySlot));
  ShowSetting(m_editSwitchKey, m_nSwitchVk, LoadHotkey(ini, kSwitchKeySlot));
  ShowSetting(m_editSoundKey, m_nSoundVk, LoadHotkey(ini, kSoundKeySlot));
  return TRUE;
}

void CSettingDlg::ShowSetting(CHotkeyEdit& edit, int& storedVk, const HotkeySetting& setting) {
  storedVk = setting.vk;
  ::SetWindowTextW(edit.hwnd(), WidePtr(FormatHotkey(setting.vk, setting.modifiers)));
}

HWND CSettingDlg::EditWindow(HotkeyEdit edit) const { return Edit(edit).hwnd(); }

// Any value other than kSwitch or kSound, kBoss included, falls through to the boss edit. StoredVk
// maps the values the same way.
const CHotkeyEdit& CSettingDlg::Edit(HotkeyEdit edit) const {
  switch (edit) {
    case HotkeyEdit::kSwitch: return m_editSwitchKey;
    case HotkeyEdit::kSound: return m_editSoundKey;
    case HotkeyEdit::kBoss: break;
  }
  return m_editBossKey;
}

int& CSettingDlg::StoredVk(HotkeyEdit edit) {
  switch (edit) {
    case HotkeyEdit::kSwitch: return m_nSwitchVk;
    case HotkeyEdit::kSound: return m_nSoundVk;
    case HotkeyEdit::kBoss: break;
  }
  return m_nBossVk;
}

// The buffer holds the text length plus one for the terminator. It is then trimmed to the count
// GetWindowTextW actually copied, so an empty edit yields an empty string.
std::wstring CSettingDlg::EditText(HotkeyEdit edit) const {
  const HWND window = EditWindow(edit);
  std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Plain key-downs, and the system key-downs CaptureLooksAt admits, are considered here. Keys named
// by IsSwallowedKey are consumed whatever has focus, so they never reach the dialog's default
// handling. A key that lands in one of the three edits is captured and not passed on. Keys on any
// other control go to CDlgEx as usual.
bool CSettingDlg::PreTranslateMessage(MSG& msg) {
  const bool systemKey = msg.message == WM_SYSKEYDOWN;
  const int vk = static_cast<int>(msg.wParam);
  if ((msg.message != WM_KEYDOWN && !systemKey) || !CaptureLooksAt(systemKey, vk)) {
    return CDlgEx::PreTranslateMessage(msg);
  }
  if (IsSwallowedKey(vk)) return true;
  const HWND focus = ::GetFocus();
  for (HotkeyEdit edit : kEdits) {
    if (focus && focus == EditWindow(edit)) {
      Capture(edit, vk);
      return true;
    }
  }
  return CDlgEx::PreTranslateMessage(msg);
}

// CaptureKey receives the modifiers held right now and the edit's previous main key. It returns
// the text to show and the key to keep. EM_SETSEL, starting at the text's length with -1 as its
// end, puts the caret after the new text.
void CSettingDlg::Capture(HotkeyEdit edit, int vk) {
  int& stored = StoredVk(edit);
  const CaptureResult captured = CaptureKey(edit, vk, HeldModifiers(), stored);
  stored = captured.storedVk;
  const HWND window = EditWindow(edit);
  ::SetWindowTextW(window, WidePtr(captured.text));
  ::SendMessageW(window, EM_SETSEL, captured.text.size(), -1);
  ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
}

// On a conflict, the message box is shown and the dialog stays open with nothing written.
// Otherwise only the edits DecideSave gave a write are saved. NotifyHotkeysChanged is called after
// all the writes, and the dialog then ends with IDOK.
void CSettingDlg::OnOK() {
  std::array<HotkeyEditState, kHotkeyEditCount> states;
  for (HotkeyEdit edit : kEdits) {
    HotkeyEditState& state = states[static_cast<size_t>(edit)];
    state.text = AsU16(EditText(edit));
    state.storedVk = StoredVk(edit);
    state.saved = LoadHotkey(iniPath_.c_str(), SlotOf(edit));
  }
  const SaveDecision decision = DecideSave(states);
  if (decision.conflict) {
    skin::SkinMessageBox(hwnd(), reinterpret_cast<const wchar_t*>(kHotkeyConflictText), skin::kPromptCaption, 0);
    return;
  }
  for (HotkeyEdit edit : kEdits) {
    if (const auto& write = decision.writes[static_cast<size_t>(edit)]) {
      SaveHotkey(iniPath_.c_str(), SlotOf(edit), *write);
    }
  }
  NotifyHotkeysChanged();
  EndDialog(IDOK);
}

void CSettingDlg::OnCancel() { EndDialog(IDCANCEL); }

// Only the three group boxes are handled here: transparent text over the returned brush gives them
// the kGroupBack fill. For any other control it returns false, and CDlgEx colours it.
bool CSettingDlg::ColorGroupBox(HWND control, HDC dc, LRESULT& result) {
  if (!IsGroupBox(::GetDlgCtrlID(control))) return false;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, RGB(0, 0, 0));
  result = reinterpret_cast<LRESULT>(groupBrush_.get());
  return true;
}

bool CSettingDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      if (ColorGroupBox(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp), result)) return true;
      break;
    default:
      break;
  }
  return CDlgEx::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::hall
