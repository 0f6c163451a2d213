// The hotkey settings dialog from its real template and skins: what it shows, what
// real key presses in its edits show, and what OK and cancel leave in the INI file
// and tell the halls. Keys go in through SendInput, as the player's would.
#include "hall/hotkey_settings_dialog_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/wide_win.h"
#include "fw/dialog_blueprint.h"
#include "fw/fw_testing_win.h"
#include "protocol/hall_messages.h"
#include "protocol/hotkey_win.h"
#include "res/resource.h"
#include "skin/gdiplus_win.h"
#include "skin/skin_message_box.h"
#include "windriver.h"

namespace verev::hall {
namespace {

using fw::testing::PumpPending;
using fw::testing::PumpUntil;

// Only top-level windows with exactly this title receive the reload notice; the OK test shows that
// a window titled with a suffix gets none.
constexpr wchar_t kHallTitle[] = L"Vintro - Caldrevan";

std::wstring TempIni() {
  wchar_t folder[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, folder);
  // The process id in the name keeps parallel test runs from sharing one file.
  return std::wstring(folder) + L"verev_settings_" + std::to_wstring(::GetCurrentProcessId()) + L".ini";
}

bool FileExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring IniValue(const std::wstring& ini, const wchar_t* key) {
  wchar_t value[64] = {};
  ::GetPrivateProfileStringW(L"EfVintro", key, L"(none)", value, 64, ini.c_str());
  return value;
}

std::wstring Text(HWND window) {
  wchar_t text[128] = {};
  ::GetWindowTextW(window, text, 128);
  return text;
}

// A stand-in hall: a hidden dialog with the hall's title that counts reload notices.
class FakeHall : public fw::Dialog {
 public:
  // The window is created but never shown; it only has to be found by its title and to count
  // notices.
  explicit FakeHall(const wchar_t* title = kHallTitle) : fw::Dialog(Template(title)) {}
  ~FakeHall() override { DestroyWindow(); }
  int reloads = 0;
  bool plainReload = true;  // every notice came with wParam 0 and lParam 0

 protected:
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == protocol::WM_HALL_RELOADKEYS) {
      ++reloads;
      // Stays true only while every notice came with both parameters zero.
      plainReload = plainReload && wp == 0 && lp == 0;
      result = 0;
      // Marking the notice handled keeps it from default processing.
      return true;
    }
    return fw::Dialog::OnMessage(msg, wp, lp, result);
  }

 private:
  static std::vector<std::uint8_t> Template(const wchar_t* title) {
    fw::DialogBlueprint layout;
    layout.style = WS_POPUP | WS_CAPTION;
    layout.cx = 100;
    layout.cy = 40;
    layout.title = AsU16(title);
    return fw::BuildDialogTemplate(layout);
  }
};

class SettingDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skins need a running GDI+ session. Deleting the file gives every test a start with only
    // the defaults, and the hall must exist before any OK can notify it.
    ASSERT_TRUE(gdiplus_);
    ::DeleteFileW(ini_.c_str());
    ASSERT_TRUE(hall_.Create(nullptr));
  }
  void TearDown() override {
    // The dialog goes first: its destructor destroys the window. Pumping then drains messages it
    // left behind before the file is removed.
    dialog_.reset();
    PumpPending();
    ::DeleteFileW(ini_.c_str());
  }

  void Write(const wchar_t* key, const wchar_t* value) {
    ASSERT_TRUE(::WritePrivateProfileStringW(L"EfVintro", key, value, ini_.c_str()));
  }

  // Opens the dialog modeless over the stand-in owner, shown and in front.
  void Open() {
    // Created modeless so the test thread drives it with its own pumping. It has to be in front
    // because SendInput reaches the foreground window.
    dialog_ = std::make_unique<HotkeySettingsDialog>(owner_.get(), ini_);
    ASSERT_TRUE(dialog_->Create(owner_.get()));
    ::ShowWindow(dialog_->hwnd(), SW_SHOW);
    ::SetForegroundWindow(dialog_->hwnd());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == dialog_->hwnd(); }));
  }

  HWND Edit(HotkeyEdit edit) const { return dialog_->EditWindow(edit); }

  // Presses `chord` with real input in `edit` and handles messages, as the
  // framework's loop does, until this thread has taken the key-ups of the key and
  // of every modifier, so that the whole press has been seen.
  bool Press(HotkeyEdit edit, driver::KeyChord chord) {
    ::SetForegroundWindow(dialog_->hwnd());
    ::SetFocus(Edit(edit));
    // If focus did not land in the edit, the keys would go elsewhere and the test would check
    // nothing.
    if (::GetFocus() != Edit(edit)) return false;
    // Starts with the main key and adds each pressed modifier. The loop below removes each entry
    // when its key-up arrives.
    std::vector<WPARAM> awaited{chord.vk};
    if (chord.modifiers & driver::kCtrl) awaited.push_back(VK_CONTROL);
    if (chord.modifiers & driver::kShift) awaited.push_back(VK_SHIFT);
    if (chord.modifiers & driver::kAlt) awaited.push_back(VK_MENU);
    if (!driver::SendKey(chord)) return false;
    const bool seen = PumpUntil([&] {
      MSG msg;
      while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // std::erase removes every equal entry; key downs never remove anything.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) std::erase(awaited, msg.wParam);
        // PreTranslate lets the dialog's PreTranslateMessage consume capture keys, as the
        // framework's loop does. Messages it does not consume are translated and dispatched.
        if (!fw::MessageLoop::PreTranslate(msg)) {
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
        }
      }
      return awaited.empty();
    });
    if (!seen) {
      ADD_FAILURE() << "key-ups not seen: " << awaited.size() << "; foreground "
                    << (::GetForegroundWindow() == dialog_->hwnd() ? "the dialog" : "another window")
                    << ", edit text '" << ToUtf8(AsU16(Text(Edit(edit)))) << "'";
    }
    return seen;
  }

  // Clicks OK while `player` deals, on another thread, with the message box owned
  // by the dialog, if one comes; answers whether a box came.
  bool ClickOkAnswering(const std::function<void(HWND)>& player) {
    std::atomic<bool> done{false};
    // The helper thread writes box and the test thread reads it, so both it and done are atomic.
    std::atomic<HWND> box{nullptr};
    const HWND owner = dialog_->hwnd();
    std::thread helper([&] {
      driver::WaitUntil(
          [&] {
            // The box is found by the hall's title and the dialog class, and is taken only if the
            // settings dialog owns it.
            for (HWND w : driver::FindTopWindows({.title = kHallTitle, .className = L"#32770", .visibleOnly = true})) {
              if (::GetWindow(w, GW_OWNER) == owner) box = w;
            }
            // done lets the helper stop early when OK closed the dialog without a box; otherwise
            // it gives up after 3 seconds.
            return box.load() != nullptr || done.load();
          },
          3000);
      if (box.load()) player(box.load());
    });
    // OnOK runs inside this click. On a conflict the box's own loop starts there.
    driver::ClickById(dialog_->hwnd(), IDOK);
    // Waits until either the dialog hid, meaning the save went through, or the box appeared.
    PumpUntil([&] { return !::IsWindowVisible(owner) || box.load() != nullptr; }, 3000);
    // The box runs its own loop inside OnOK; once it is gone, the click is done.
    PumpUntil([&] { return !box.load() || !::IsWindow(box.load()); }, 5000);
    // Releases a helper that is still polling, so the join cannot wait out the full timeout.
    done = true;
    helper.join();
    PumpPending();
    return box.load() != nullptr;
  }

  // Declared first so GDI+ starts before the windows below and stops after them. Members are
  // destroyed in reverse order, so the dialog goes first.
  skin::GdiplusSession gdiplus_;
  const std::wstring ini_ = TempIni();
  fw::testing::OwnerWindow owner_;
  FakeHall hall_;
  std::unique_ptr<HotkeySettingsDialog> dialog_;
};

TEST_F(SettingDlgTest, ShowsTheStoredKeysOrTheDefaults) {
  struct Case {
    const char* what;
    std::vector<std::pair<const wchar_t*, const wchar_t*>> stored;
    const wchar_t* boss;
    const wchar_t* switchKey;
    const wchar_t* sound;
    int bossVk;
  };
  // "6,65" shows Ctrl + Shift + A and "3,186" shows Ctrl + Alt + ;. So in the file Ctrl is 2, and
  // 6 and 3 add Shift and Alt to it.
  const Case cases[] = {
      {"stored keys",
       {{L"ShortKey", L"6,65"}, {L"AltWndKey", L"0,0"}, {L"SndKey", L"3,186"}},
       L"Ctrl  +  Shift  +  A", L"无", L"Ctrl  +  Alt  +  ;", 65},
      // A key code set by hand without a name shows its modifiers only.
      {"a code without a name", {{L"ShortKey", L"2,58"}}, L"Ctrl  +  ", L"Ctrl  +  Tab", L"Ctrl  +  Q", 58},
      // Last, so that a held run shows the defaults.
      {"no file", {}, L"F10", L"Ctrl  +  Tab", L"Ctrl  +  Q", 121},
  };
  for (const Case& c : cases) {
    ::DeleteFileW(ini_.c_str());
    for (const auto& [key, value] : c.stored) Write(key, value);
    // Each row opens a fresh dialog; make_unique replaces and destroys the previous one.
    Open();
    EXPECT_EQ(Text(Edit(HotkeyEdit::kBoss)), c.boss) << c.what;
    EXPECT_EQ(Text(Edit(HotkeyEdit::kSwitch)), c.switchKey) << c.what;
    EXPECT_EQ(Text(Edit(HotkeyEdit::kSound)), c.sound) << c.what;
    // 58 is kept as the boss key even though its text names no key.
    EXPECT_EQ(dialog_->bossVk(), c.bossVk) << c.what;
    EXPECT_EQ(::GetDlgCtrlID(Edit(HotkeyEdit::kSwitch)), IDC_SWITCH_KEY);
  }
  EXPECT_EQ(Text(dialog_->hwnd()), L"设置");
  // The buttons take the text-button skin but keep the template's size.
  for (const auto& [id, box] :
       {std::pair{IDOK, RECT{95, 210, 145, 224}}, std::pair{IDCANCEL, RECT{149, 210, 199, 224}}}) {
    RECT expected = box;
    ::MapDialogRect(dialog_->hwnd(), &expected);
    RECT actual{};
    ::GetWindowRect(::GetDlgItem(dialog_->hwnd(), id), &actual);
    EXPECT_EQ(actual.right - actual.left, expected.right - expected.left) << id;
    EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top) << id;
  }
  EXPECT_EQ(::GetWindow(dialog_->hwnd(), GW_OWNER), owner_.get());
  // Only when the variable is set, the dialog stays open that many milliseconds. The optional
  // ready file signals that it is on screen.
  if (const char* holdFor = std::getenv("VEREV_SETTINGS_HOLD_MS")) {  // time for a screenshot
    if (const char* ready = std::getenv("VEREV_SETTINGS_READY")) std::ofstream(ready) << "ready\n";
    PumpUntil([] { return false; }, std::atoi(holdFor));
  }
}

TEST_F(SettingDlgTest, KeysPressedInAnEditShowTheirCombination) {
  struct Case {
    const char* what;
    HotkeyEdit edit;
    driver::KeyChord chord;
    const wchar_t* shown;
    int storedVk;  // the edit's main key afterwards
  };
  // The rows run in order on one dialog, so a row that keeps a key expects the one an earlier row
  // captured. For example, Ctrl+Tab in the boss edit keeps VK_F5.
  const Case cases[] = {
      {"Ctrl+Shift+F5 in the boss edit", HotkeyEdit::kBoss, {VK_F5, driver::kCtrl | driver::kShift},
       L"Ctrl  +  Shift  +  F5", VK_F5},
      {"Ctrl+A in the sound edit", HotkeyEdit::kSound, {'A', driver::kCtrl}, L"Ctrl  +  A", 'A'},
      {"Shift+Tab in the switch edit", HotkeyEdit::kSwitch, {VK_TAB, driver::kShift}, L"Shift  +  Tab", VK_TAB},
      {"Ctrl+Tab in the boss edit", HotkeyEdit::kBoss, {VK_TAB, driver::kCtrl}, L"Ctrl  +  ", VK_F5},
      {"Backspace in the boss edit", HotkeyEdit::kBoss, {VK_BACK, 0}, L"无", VK_F5},
      {"F12 in the switch edit", HotkeyEdit::kSwitch, {VK_F12, driver::kCtrl}, L"Ctrl  +  ", VK_TAB},
      {"F10 alone (a system key)", HotkeyEdit::kSound, {VK_F10, 0}, L"F10", VK_F10},
      {"Alt+X: only Alt is taken", HotkeyEdit::kSound, {'X', driver::kAlt}, L"Alt  +  ", VK_F10},
  };
  Open();
  for (const Case& c : cases) {
    ASSERT_TRUE(Press(c.edit, c.chord)) << c.what;
    const HWND edit = Edit(c.edit);
    const std::wstring shown = Text(edit);
    EXPECT_EQ(shown, c.shown) << c.what;
    const int stored = c.edit == HotkeyEdit::kBoss     ? dialog_->bossVk()
                       : c.edit == HotkeyEdit::kSwitch ? dialog_->switchVk()
                                                       : dialog_->soundVk();
    EXPECT_EQ(stored, c.storedVk) << c.what;
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Capture puts the caret after the text with an empty selection.
    EXPECT_EQ(start, shown.size()) << c.what << ": the caret sits at the end";
    EXPECT_EQ(end, shown.size()) << c.what;
  }
  // Esc and Enter neither close nor confirm, and change nothing.
  for (WORD vk : {VK_ESCAPE, VK_RETURN}) {
    ASSERT_TRUE(Press(HotkeyEdit::kBoss, {vk, 0}));
    EXPECT_TRUE(::IsWindowVisible(dialog_->hwnd())) << vk;
    // The boss edit still shows "无" from the Backspace row, so neither key changed it.
    EXPECT_EQ(Text(Edit(HotkeyEdit::kBoss)), L"无") << vk;
  }
  // Capturing never writes the file or notifies a hall; only OK does.
  EXPECT_FALSE(FileExists(ini_));
  EXPECT_EQ(hall_.reloads, 0);
}

TEST_F(SettingDlgTest, OnlyACapturedKeyChangesAnEditsText) {
  Open();
  const HWND edit = Edit(HotkeyEdit::kSound);
  // Text on the clipboard, as a player might paste it from the edit's context menu.
  const std::wstring pasted = L"Ctrl  +  Shift  +  A";
  // The clipboard is filled so that a paste would have text to insert if the edit let it through.
  if (::OpenClipboard(dialog_->hwnd())) {
    ::EmptyClipboard();
    fw::UniqueHGlobal memory(::GlobalAlloc(GMEM_MOVEABLE, (pasted.size() + 1) * sizeof(wchar_t)));
    if (void* units = ::GlobalLock(memory.get())) {
      ::memcpy(units, pasted.c_str(), (pasted.size() + 1) * sizeof(wchar_t));
      ::GlobalUnlock(memory.get());
      // On success the clipboard owns the memory, so the handle is released rather than freed.
      if (::SetClipboardData(CF_UNICODETEXT, memory.get())) memory.release();
    }
    ::CloseClipboard();
  }
  struct Case {
    const char* what;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
  };
  const Case cases[] = {
      {"typed character", WM_CHAR, 'x', 1},
      {"input method character", WM_IME_CHAR, 0x4E2D, 1},
      {"paste", WM_PASTE, 0, 0},
      {"replace selection", EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"Alt  +  Z")},
      {"cut", WM_CUT, 0, 0},
      {"clear", WM_CLEAR, 0, 0},
      {"undo", WM_UNDO, 0, 0},
  };
  for (const Case& c : cases) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, c.msg, c.wp, c.lp);
    // Every row leaves the sound edit's default text in place.
    EXPECT_EQ(Text(edit), L"Ctrl  +  Q") << c.what;
  }
  // Capture still changes the text after all these refusals.
  ASSERT_TRUE(Press(HotkeyEdit::kSound, {'W', driver::kShift}));
  EXPECT_EQ(Text(edit), L"Shift  +  W");
}

TEST_F(SettingDlgTest, ConflictingKeysAreRefusedWithTheMessageAndNothingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::pair<HotkeyEdit, driver::KeyChord>> presses;
  };
  const Case cases[] = {
      {"the boss key set to the sound key", {{HotkeyEdit::kBoss, {'Q', driver::kCtrl}}}},
      {"two keys switched off", {{HotkeyEdit::kBoss, {VK_BACK, 0}}, {HotkeyEdit::kSound, {VK_DELETE, 0}}}},
      // Alt alone leaves the sound key as stored (Ctrl + Q): the boss key may not take it.
      {"a key equal to one an unsaved edit keeps",
       {{HotkeyEdit::kSound, {VK_MENU, 0}}, {HotkeyEdit::kBoss, {'Q', driver::kCtrl}}}},
  };
  for (const Case& c : cases) {
    // Each row opens a fresh dialog with no file, so the saved values are the defaults. The first
    // row's boss Ctrl + Q therefore equals the sound default.
    Open();
    for (const auto& [edit, chord] : c.presses) ASSERT_TRUE(Press(edit, chord)) << c.what;
    std::wstring message;
    const bool boxCame = ClickOkAnswering([&](HWND box) {
      message = driver::WindowText(::GetDlgItem(box, skin::kMessageTextId));
      // The box's first button closes it, so the test thread's wait for the box to go can end.
      driver::ClickById(box, skin::kMsgButton1);
    });
    EXPECT_TRUE(boxCame) << c.what;
    EXPECT_EQ(message, L"热键冲突，请重新设置不同热键值") << c.what;
    EXPECT_TRUE(::IsWindowVisible(dialog_->hwnd())) << c.what << ": the dialog stays open";
    // The refusal returns from OnOK before EndDialog, so the result never becomes IDOK.
    EXPECT_NE(dialog_->result(), IDOK) << c.what;
    EXPECT_FALSE(FileExists(ini_)) << c.what;
    EXPECT_EQ(hall_.reloads, 0) << c.what;
  }
}

TEST_F(SettingDlgTest, OkWritesTheCompleteKeysAndTellsEveryHall) {
  FakeHall secondHall;
  FakeHall otherTitle(L"Vintro - Caldrevan 2");
  ASSERT_TRUE(secondHall.Create(nullptr));
  ASSERT_TRUE(otherTitle.Create(nullptr));
  // Shift + Tab, stored beforehand. The switch edit is left incomplete below, so this value must
  // survive the save unchanged.
  Write(L"AltWndKey", L"4,9");
  Open();
  ASSERT_TRUE(Press(HotkeyEdit::kBoss, {VK_BACK, 0}));
  ASSERT_TRUE(Press(HotkeyEdit::kSound, {'A', driver::kCtrl}));
  ASSERT_TRUE(Press(HotkeyEdit::kSwitch, {VK_CONTROL, 0}));  // incomplete: not saved
  ASSERT_EQ(Text(Edit(HotkeyEdit::kSwitch)), L"Ctrl  +  ");
  // No box may come; the answer is there only so that an unexpected box cannot hang the test.
  EXPECT_FALSE(ClickOkAnswering([](HWND box) { driver::ClickById(box, skin::kMsgButton1); }));
  EXPECT_EQ(dialog_->result(), IDOK);
  EXPECT_FALSE(::IsWindowVisible(dialog_->hwnd()));
  EXPECT_EQ(IniValue(ini_, L"ShortKey"), L"0,0");
  EXPECT_EQ(IniValue(ini_, L"SndKey"), L"2,65");
  EXPECT_EQ(IniValue(ini_, L"AltWndKey"), L"4,9");
  EXPECT_EQ(protocol::LoadHotkey(ini_.c_str(), protocol::kSoundKeySlot), (protocol::HotkeySetting{'A', protocol::kModCtrl}));
  // Notices arrive as messages, so the test pumps until both halls with the hall's title counted
  // one. The pump and checks that follow make sure no second notice comes.
  EXPECT_TRUE(PumpUntil([&] { return hall_.reloads == 1 && secondHall.reloads == 1; }));
  PumpPending();
  EXPECT_EQ(hall_.reloads, 1);
  EXPECT_TRUE(hall_.plainReload);
  EXPECT_EQ(otherTitle.reloads, 0);
}

TEST_F(SettingDlgTest, CancelLeavesTheFileAndTheHallsAlone) {
  struct Case {
    const char* what;
    bool fileBefore;
    std::function<void(HWND)> cancel;
  };
  const Case cases[] = {
      {"cancel button", true, [](HWND d) { driver::ClickById(d, IDCANCEL); }},
      {"title close button", false, [](HWND d) { driver::ClickById(d, skin::kIdTitleClose); }},
      {"close request", true, [](HWND d) { ::PostMessageW(d, WM_CLOSE, 0, 0); }},
  };
  for (const Case& c : cases) {
    ::DeleteFileW(ini_.c_str());
    // In the row without a file, the checks below show that cancel does not even create one.
    if (c.fileBefore) Write(L"ShortKey", L"0,116");
    Open();
    ASSERT_TRUE(Press(HotkeyEdit::kBoss, {'B', driver::kCtrl}));
    ASSERT_TRUE(Press(HotkeyEdit::kSound, {VK_BACK, 0}));
    c.cancel(dialog_->hwnd());
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(dialog_->hwnd()); })) << c.what;
    EXPECT_EQ(dialog_->result(), IDCANCEL) << c.what;
    EXPECT_EQ(FileExists(ini_), c.fileBefore) << c.what;
    if (c.fileBefore) {
      EXPECT_EQ(IniValue(ini_, L"ShortKey"), L"0,116") << c.what;
      // "(none)" shows that the captured Backspace in the sound edit was never written.
      EXPECT_EQ(IniValue(ini_, L"SndKey"), L"(none)") << c.what;
    }
    PumpPending();
    EXPECT_EQ(hall_.reloads, 0) << c.what;
  }
}

TEST_F(SettingDlgTest, GroupBoxesGetTheLightBrushAndBlackTransparentText) {
  Open();
  fw::UniqueDC dc(::CreateCompatibleDC(nullptr));
  // The text colour and background mode are set to other values first, so the reply's changes to
  // the DC can be seen.
  const auto colour = [&](UINT msg, HWND control) {
    ::SetTextColor(dc.get(), RGB(1, 2, 3));
    ::SetBkMode(dc.get(), OPAQUE);
    return reinterpret_cast<HBRUSH>(::SendMessageW(dialog_->hwnd(), msg, reinterpret_cast<WPARAM>(dc.get()),
                                                   reinterpret_cast<LPARAM>(control)));
  };
  HBRUSH groupBrush = nullptr;
  for (int id : {IDC_BOSS_GROUP, IDC_SWITCH_GROUP, IDC_SOUND_GROUP}) {
    const HBRUSH brush = colour(WM_CTLCOLORSTATIC, ::GetDlgItem(dialog_->hwnd(), id));
    LOGBRUSH lb{};
    ASSERT_EQ(::GetObjectW(brush, sizeof(lb), &lb), static_cast<int>(sizeof(lb))) << id;
    EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID)) << id;
    EXPECT_EQ(lb.lbColor, RGB(231, 241, 247)) << id;
    EXPECT_EQ(::GetTextColor(dc.get()), RGB(0, 0, 0)) << id;
    EXPECT_EQ(::GetBkMode(dc.get()), TRANSPARENT) << id;
    groupBrush = brush;
  }
  // Other controls keep the dialog's own colours.
  EXPECT_NE(colour(WM_CTLCOLOREDIT, Edit(HotkeyEdit::kBoss)), groupBrush);
  // The edit's reply did not touch the background mode set just before.
  EXPECT_EQ(::GetBkMode(dc.get()), OPAQUE);
  // A prompt label is a static too but not a group box, so it must not get the group brush.
  EXPECT_NE(colour(WM_CTLCOLORSTATIC, ::GetDlgItem(dialog_->hwnd(), IDC_BOSS_PROMPT)), groupBrush);
}

TEST(ReloadNotice, ReachesAtMostTenHallWindows) {
  std::vector<std::unique_ptr<FakeHall>> halls;
  for (int i = 0; i < 11; ++i) {
    halls.push_back(std::make_unique<FakeHall>());
    ASSERT_TRUE(halls.back()->Create(nullptr));
  }
  // Eleven halls share the title, and the return value counts the ten that were told.
  EXPECT_EQ(protocol::NotifyHotkeysChanged(), 10);
  PumpPending();
  int told = 0;
  for (const auto& hall : halls) told += hall->reloads;
  EXPECT_EQ(told, 10);
}

// The file beside the executable, as the hall's menu runs the dialog: modal over
// the hall, Backspace in the boss edit, OK. The runner's own Statistic.ini (if any)
// is put back afterwards.
TEST(RunSettingsDialog, SavesBesideTheExecutableAndReleasesTheHall) {
  skin::GdiplusSession gdiplus;
  const std::wstring ini = protocol::HotkeyIniPath();
  const std::wstring backup = ini + L".settings-test";
  // CopyFileW fails when there is no file, so existed records whether there is one to restore.
  const bool existed = ::CopyFileW(ini.c_str(), backup.c_str(), FALSE) != FALSE;
  ::DeleteFileW(ini.c_str());
  fw::testing::OwnerWindow hall;
  HWND seenOwner = nullptr;
  std::wstring shownBefore;
  // RunSettingsDialog blocks this thread in its modal loop, so a second thread plays the player.
  std::thread player([&] {
    const HWND dlg = driver::WaitForTopWindow({.title = L"设置", .className = L"#32770", .visibleOnly = true}, 5000);
    if (!dlg) return;
    seenOwner = ::GetWindow(dlg, GW_OWNER);
    const HWND boss = ::GetDlgItem(dlg, IDC_BOSS_KEY);
    shownBefore = driver::WindowText(boss);
    // WM_NEXTDLGCTL with TRUE in lParam moves the focus to the given control.
    driver::Send(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(boss), TRUE);
    ::PostMessageW(boss, WM_KEYDOWN, VK_BACK, 1);
    driver::WaitUntil([&] { return driver::WindowText(boss) == L"无"; }, 3000);
    driver::ClickById(dlg, IDOK);
    // A dialog still open after a while is closed, so that a failure cannot hang the run.
    if (!driver::WaitForWindowGone(dlg, 3000) && ::IsWindowVisible(dlg)) ::PostMessageW(dlg, WM_CLOSE, 0, 0);
  });
  const INT_PTR result = RunSettingsDialog(hall.get());
  player.join();
  const std::wstring boss = IniValue(ini, L"ShortKey");
  const std::wstring sound = IniValue(ini, L"SndKey");
  ::DeleteFileW(ini.c_str());
  // Restores the runner's own file, replacing the one this test wrote.
  if (existed) ::MoveFileExW(backup.c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(seenOwner, hall.get());
  EXPECT_EQ(shownBefore, L"F10");
  EXPECT_EQ(boss, L"0,0");
  // The sound edit was untouched, so its default Ctrl + Q is written back as "2,81".
  EXPECT_EQ(sound, L"2,81");
  // The owner was disabled while the dialog ran and must be enabled again once it has closed.
  EXPECT_TRUE(::IsWindowEnabled(hall.get())) << "the hall is enabled again";
}

}  // namespace
}  // namespace verev::hall
