// The login step of a real game process ("/newgm") under Wine, against a
// stand-in hall window in this test process that answers account records like
// the hall (each record accepted once) and records what reaches it.
//
// The WebBrowser control under Wine raises BeforeNavigate2 for every address
// but never renders a page, so the login page's commands are driven through the
// product's own interception: each test installation's platform.ini names a
// command address as the login page.
#include <gtest/gtest.h>

#include "protocol/fake_hall_testing_win.h"
#include "skin/skin_message_box.h"
#include "test_install.h"
#include "windriver.h"

namespace verev::login {
namespace {

using driver::Process;
using driver::WaitUntil;
using protocol::testing::FakeHall;
using protocol::testing::Utf8;

constexpr DWORD kStartMs = 15000;
constexpr DWORD kEventMs = 5000;
constexpr wchar_t kCaption[] = L"Vintro - Caldrevan";
// "S12服-双线》二区-player7" as the login page sends it (encodeURIComponent); the
// INI file that carries it is ANSI, so the test address stays ASCII.
constexpr wchar_t kEscapedAccount[] = L"S12%E6%9C%8D-%E5%8F%8C%E7%BA%BF%E3%80%8B%E4%BA%8C%E5%8C%BA-player7";

class LuaValue {
 public:
  explicit LuaValue(DWORD value) {
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExW(key_, L"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
              ERROR_SUCCESS;
    RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ~LuaValue() {
    if (hadOld_) {
      RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    } else {
      RegDeleteValueW(key_, L"EnableLUA");
    }
    RegCloseKey(key_);
  }
  LuaValue(const LuaValue&) = delete;
  LuaValue& operator=(const LuaValue&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool hadOld_ = false;
};

class LoginProcessTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (process_) process_->Terminate();
  }

  // Installs a copy whose login page is `loginPage` and starts it as tab `tab`.
  void Start(const std::wstring& loginPage, int tab = 0) {
    install_ = std::make_unique<e2e::TestInstall>(e2e::InstallOptions{.platform = {{L"LoginPage", loginPage}}});
    ASSERT_TRUE(install_->ok());
    const std::wstring args = L"/newgm /" + std::to_wstring(reinterpret_cast<uintptr_t>(hall_.hwnd())) + L" /" +
                              std::to_wstring(tab);
    process_ = Process::Start(install_->exe(), args);
    ASSERT_TRUE(process_) << "cannot start verev.exe, error " << GetLastError();
  }

  // The login background of the process under test.
  HWND LoginWindow() const {
    return process_->WaitForWindow({.title = kCaption, .className = L"#32770"}, kStartMs);
  }

  // A message box of the process under test: a caption window with the OK button.
  HWND MessageBoxWindow() const {
    HWND found = nullptr;
    WaitUntil(
        [&] {
          for (HWND w : driver::FindTopWindows({.title = kCaption, .processId = process_->Id(), .visibleOnly = true}))
            if (driver::ChildById(w, skin::kMsgButton1)) found = w;
          return found != nullptr;
        },
        kStartMs);
    return found;
  }

  // Waits for the end of the process while the stand-in hall keeps answering:
  // the login's modal loop talks to its owner (enabling, activation) on its way out.
  bool WaitForExit(DWORD timeoutMs) const {
    return WaitUntil([&] { return !process_->Running(); }, timeoutMs);
  }

  bool Received(UINT msg) const {
    for (const auto& m : hall_.privateMessages)
      if (m.first == msg) return true;
    return false;
  }

  bool AbandonReported() const {
    return !hall_.sysCommands.empty() && hall_.sysCommands.front().first == SC_CLOSE &&
           hall_.sysCommands.front().second == protocol::kSyntheticMarker;
  }

  FakeHall hall_;
  std::unique_ptr<e2e::TestInstall> install_;
  std::optional<Process> process_;
};

TEST_F(LoginProcessTest, AcceptedLoadGameRegistersTheRecordAndGoesOnToTheFrame) {
  Start(std::wstring(L"app://loadgame|") + kEscapedAccount + L"|http://127.0.0.1:9/games/ef/play.htm?server=12");
  ASSERT_TRUE(WaitUntil([&] { return !hall_.records.empty(); }, kStartMs)) << "no record reached the hall";
  const auto& record = hall_.records.front();
  EXPECT_EQ(Utf8(record.text), Utf8(u"12服-二区-player7"));
  EXPECT_EQ(record.bytes, 30u);
  EXPECT_EQ(record.senderProcess, process_->Id()) << "wParam names a window of the sending process";
  EXPECT_TRUE(WaitUntil([&] { return Received(protocol::WM_HALL_FRAMEREADY); }, kStartMs))
      << "the process went on to its game frame";
  EXPECT_TRUE(process_->Running());
  EXPECT_TRUE(hall_.sysCommands.empty());
  EXPECT_EQ(hall_.records.size(), 1u);
}

TEST_F(LoginProcessTest, SecondLoginOfTheSameRecordIsRefusedAndAbandoned) {
  hall_.held.insert(u"12服-二区-player7");  // a tab already plays this account
  Start(std::wstring(L"app://loadgame|") + kEscapedAccount + L"|http://127.0.0.1:9/p");
  const HWND box = MessageBoxWindow();
  ASSERT_NE(box, nullptr) << "no refusal message";
  EXPECT_EQ(driver::WindowText(box), kCaption);
  EXPECT_EQ(driver::WindowText(driver::ChildById(box, skin::kMessageTextId)),
            L"账号 player7 已在 12服 登录，同一账号不能在一服重复登录");
  ASSERT_TRUE(driver::ClickById(box, skin::kMsgButton1));
  ASSERT_TRUE(WaitForExit(kEventMs));
  WaitUntil([&] { return AbandonReported(); }, kEventMs);
  EXPECT_TRUE(AbandonReported()) << "SC_CLOSE with 6173 posted to the hall";
  EXPECT_FALSE(Received(protocol::WM_HALL_FRAMEREADY));
  EXPECT_EQ(hall_.records.size(), 1u);
}

TEST_F(LoginProcessTest, ExitGameOnTheFirstTabEndsTheLoginAndTellsTheHall) {
  Start(L"app://exitgame");
  ASSERT_TRUE(WaitForExit(kStartMs));
  WaitUntil([&] { return AbandonReported(); }, kEventMs);
  EXPECT_TRUE(AbandonReported());
  EXPECT_TRUE(hall_.records.empty());
  EXPECT_FALSE(Received(protocol::WM_HALL_FRAMEREADY));
}

TEST_F(LoginProcessTest, MinimizeOnALaterTabEndsThatLogin) {
  Start(L"app://minimize", 1);
  ASSERT_TRUE(WaitForExit(kStartMs));
  WaitUntil([&] { return AbandonReported(); }, kEventMs);
  EXPECT_TRUE(AbandonReported());
  EXPECT_FALSE(IsIconic(hall_.hwnd()));
}

TEST_F(LoginProcessTest, MinimizeOnTheFirstTabMinimisesTheHallWithUserAccountControlOff) {
  LuaValue off(0);
  Start(L"app://minimize", 0);
  const HWND login = LoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(hall_.hwnd()) != FALSE; }, kEventMs));
  EXPECT_FALSE(IsIconic(login));
  EXPECT_TRUE(process_->Running()) << "the login goes on";
  ShowWindow(hall_.hwnd(), SW_RESTORE);
}

TEST_F(LoginProcessTest, MinimizeOnTheFirstTabMinimisesOnlyTheLoginWithUserAccountControlOn) {
  LuaValue on(1);
  Start(L"app://minimize", 0);
  const HWND login = LoginWindow();
  ASSERT_NE(login, nullptr);
  EXPECT_TRUE(WaitUntil([&] { return IsIconic(login) != FALSE; }, kEventMs));
  EXPECT_FALSE(IsIconic(hall_.hwnd()));
  EXPECT_TRUE(process_->Running());
}

TEST_F(LoginProcessTest, LoginWindowIsOwnedByTheHallWhichItDisablesMeanwhile) {
  Start(L"");  // the platform server's login page, which never completes here
  const HWND login = LoginWindow();
  ASSERT_NE(login, nullptr);
  WaitUntil([&] { return IsWindowVisible(login) != FALSE; }, kEventMs);
  const auto info = driver::DescribeWindow(login);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->owner, hall_.hwnd());
  EXPECT_TRUE(info->visible);
  EXPECT_EQ(info->rect.right - info->rect.left, 818);
  EXPECT_EQ(info->rect.bottom - info->rect.top, 600);
  EXPECT_TRUE(info->exStyle & WS_EX_LAYERED);
  EXPECT_FALSE(IsWindowEnabled(hall_.hwnd())) << "the modal login disables its owner";
  // Esc on the background gives up.
  SetForegroundWindow(login);
  PostMessageW(login, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(WaitForExit(kEventMs));
  WaitUntil([&] { return AbandonReported(); }, kEventMs);
  EXPECT_TRUE(AbandonReported());
  EXPECT_TRUE(IsWindowEnabled(hall_.hwnd()));
}

}  // namespace
}  // namespace verev::login
