// The login windows through the real WebBrowser control under Wine. The control
// there raises BeforeNavigate2 for every address but never completes a
// navigation, so the commands are driven by giving the page a command address
// as its start address, exactly as a test installation does.
#include "browser/browser_testing_win.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <atomic>
#include <thread>

#include "fw/fw_testing_win.h"
#include "login/login_window_win.h"
#include "login/login_entry_win.h"
#include "login/login_window.h"
#include "protocol/fake_hall_testing_win.h"
#include "skin/gdiplus_win.h"
#include "skin/skin_message_box.h"
#include "windriver.h"

namespace verev::login {
namespace {

using protocol::testing::FakeHall;
using protocol::testing::Utf8;

constexpr wchar_t kCaption[] = L"Vintro - Caldrevan";

class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    ASSERT_TRUE(gdiplus_);
    ASSERT_NE(hall_.hwnd(), nullptr);
  }

  LoginContext Context(const std::wstring& start, int tab = 0) {
    LoginContext c;
    c.hall = hall_.hwnd();
    c.tabIndex = tab;
    c.loginPageUrl = start;
    c.qqEntryUrl = L"http://127.0.0.1:9/qq.aspx?";
    c.qqAuthorizeUrl = L"http://127.0.0.1:9/oauth2.0/authorize";
    c.qqCallbackUrl = L"http://127.0.0.1:9/isLogin/ef/inpage/qqback.aspx";
    return c;
  }

  fw::OleScope ole_;
  skin::GdiplusSession gdiplus_;
  FakeHall hall_;
};

// Another thread plays the player against a modal login on this thread.
class Player {
 public:
  explicit Player(std::function<void()> act) : thread_(std::move(act)) {}
  ~Player() { thread_.join(); }

 private:
  std::thread thread_;
};

// The first message box of this process whose OK button can be clicked.
HWND WaitForMessageBox(DWORD timeoutMs) {
  HWND found = nullptr;
  driver::WaitUntil(
      [&] {
        for (HWND w : driver::FindTopWindows({.title = kCaption, .processId = GetCurrentProcessId(),
                                              .visibleOnly = true})) {
          if (GetDlgItem(w, skin::kMsgButton1)) found = w;
        }
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

TEST_F(LoginTest, AcceptedLoadGameSendsTheRecordAndEndsWithOne) {
  const LoginOutcome outcome = RunLoginWindow(
      Context(L"app://loadgame|S12服-双线》二区-player7|http://127.0.0.1:9/games/ef/play.htm?a=1"));
  EXPECT_EQ(outcome.result, 1);
  ASSERT_EQ(hall_.records.size(), 1u);
  EXPECT_EQ(Utf8(hall_.records[0].text), Utf8(u"12服-二区-player7"));
  EXPECT_EQ(hall_.records[0].bytes, 30u);  // 14 units and the NUL
  EXPECT_EQ(hall_.records[0].tag, 0u);
  // The sender names a window of this process, so the hall can tie the record to it.
  EXPECT_EQ(hall_.records[0].senderProcess, GetCurrentProcessId());
  EXPECT_EQ(outcome.gamePageUrl, L"http://127.0.0.1:9/games/ef/play.htm?a=1");
  EXPECT_TRUE(IsWindowEnabled(hall_.hwnd())) << "the owner is enabled again after the login";
}

TEST_F(LoginTest, EscapedAccountFieldIsDecodedBeforeCutting) {
  // encodeURIComponent("5服-电信-玩家") as the login page sends it
  const LoginOutcome outcome =
      RunLoginWindow(Context(L"app://loadgame|5%E6%9C%8D-%E7%94%B5%E4%BF%A1-%E7%8E%A9%E5%AE%B6|http://g/p"));
  EXPECT_EQ(outcome.result, 1);
  ASSERT_EQ(hall_.records.size(), 1u);
  EXPECT_EQ(Utf8(hall_.records[0].text), Utf8(u"5服-电信-玩家"));
}

TEST_F(LoginTest, RefusedLoadGameShowsTheMessageAndEndsWithTwo) {
  hall_.held.insert(u"12服-二区-player7");
  std::atomic<bool> clicked{false};
  std::atomic<HWND> box{nullptr};
  Player player([&] {
    box = WaitForMessageBox(5000);
    if (box) clicked = driver::ClickById(box, skin::kMsgButton1);
  });
  const LoginOutcome outcome = RunLoginWindow(Context(L"app://loadgame|S12服-双线》二区-player7|http://g/p"));
  EXPECT_NE(box.load(), nullptr) << "no message box came up";
  EXPECT_TRUE(clicked);
  EXPECT_EQ(outcome.result, 2);
  EXPECT_EQ(hall_.records.size(), 1u);
  EXPECT_EQ(outcome.gamePageUrl, L"") << "a refused login gives no address";
}

TEST_F(LoginTest, HallGoneIsARefusal) {
  LoginContext c = Context(L"app://loadgame|1服-a-b|http://g/p");
  c.hall = nullptr;
  Player player([&] {
    if (HWND b = WaitForMessageBox(5000)) driver::ClickById(b, skin::kMsgButton1);
  });
  EXPECT_EQ(RunLoginWindow(c).result, 2);
}

TEST_F(LoginTest, CommandWordsEndOrKeepTheLogin) {
  struct Case { const wchar_t* start; int tab; int result; };
  const Case cases[] = {
      {L"app://exitgame", 0, 2},
      {L"app:xxexitgame", 1, 2},
      {L"app://minimize", 1, 2},  // a later tab gives up its game process
      {L"app://minimize", 2, 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RunLoginWindow(Context(c.start, c.tab)).result, c.result) << Utf8(std::u16string(c.start, c.start + wcslen(c.start)));
  }
  EXPECT_TRUE(hall_.records.empty());
  EXPECT_FALSE(IsIconic(hall_.hwnd()));
}

// Runs a login that does not end by itself; `check` runs on another thread once
// the login window is up and must end it (the background is closed afterwards).
int RunUntilClosed(const LoginContext& context, const std::function<void(HWND background)>& check) {
  Player player([&] {
    HWND bg = driver::WaitForTopWindow({.title = kCaption, .processId = GetCurrentProcessId()}, 5000);
    if (bg) check(bg);
    if (bg) PostMessageW(bg, WM_CLOSE, 0, 0);
  });
  return RunLoginWindow(context).result;
}

TEST_F(LoginTest, IgnoredCommandsKeepTheLoginOpen) {
  for (const wchar_t* start : {L"app://loadgam", L"app://LOADGAME|a|b", L"app://unknown!"}) {
    std::atomic<bool> stillOpen{false};
    const int result = RunUntilClosed(Context(start), [&](HWND bg) {
      // The page takes its start address while the background initialises, and
      // the background is shown only once its loop is idle: a login ended by the
      // command would never be shown.
      stillOpen = driver::WaitUntil([&] { return IsWindowVisible(bg) != FALSE; }, 5000);
    });
    EXPECT_TRUE(stillOpen) << Utf8(std::u16string(start, start + wcslen(start)));
    EXPECT_EQ(result, 2) << "closed by the test";
  }
  EXPECT_TRUE(hall_.records.empty());
}

class UacScope {
 public:
  explicit UacScope(DWORD value) {
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExW(key_, L"EnableLUA", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_), &size) ==
              ERROR_SUCCESS;
    RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  ~UacScope() {
    if (hadOld_) {
      RegSetValueExW(key_, L"EnableLUA", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    } else {
      RegDeleteValueW(key_, L"EnableLUA");
    }
    RegCloseKey(key_);
  }

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool hadOld_ = false;
};

TEST_F(LoginTest, UserAccountControlFollowsEnableLua) {
  {
    UacScope on(1);
    EXPECT_TRUE(IsUserAccountControlOn());
  }
  {
    UacScope off(0);
    EXPECT_FALSE(IsUserAccountControlOn());
  }
  {
    UacScope other(2);  // only the number 1 means on
    EXPECT_FALSE(IsUserAccountControlOn());
  }
}

TEST_F(LoginTest, MinimizeOnTheFirstTabMinimisesTheHallWithoutUac) {
  UacScope off(0);
  std::atomic<bool> hallIconic{false}, loginIconic{true};
  RunUntilClosed(Context(L"app://minimize"), [&](HWND bg) {
    driver::WaitUntil([&] { return IsIconic(hall_.hwnd()) != FALSE; }, 2000);
    hallIconic = IsIconic(hall_.hwnd()) != FALSE;
    loginIconic = IsIconic(bg) != FALSE;
  });
  EXPECT_TRUE(hallIconic);
  EXPECT_FALSE(loginIconic) << "the hall's own minimising takes its owned windows along; we do not";
  ShowWindow(hall_.hwnd(), SW_RESTORE);
}

TEST_F(LoginTest, MinimizeOnTheFirstTabMinimisesOnlyTheLoginWithUac) {
  UacScope on(1);
  std::atomic<bool> hallIconic{true}, loginIconic{false};
  RunUntilClosed(Context(L"app://minimize"), [&](HWND bg) {
    driver::WaitUntil([&] { return IsIconic(bg) != FALSE; }, 2000);
    hallIconic = IsIconic(hall_.hwnd()) != FALSE;
    loginIconic = IsIconic(bg) != FALSE;
  });
  EXPECT_FALSE(hallIconic);
  EXPECT_TRUE(loginIconic);
}

// The login window created modeless, to look at it while it lives.
class LoginWindowTest : public LoginTest {
 protected:
  void SetUp() override {
    LoginTest::SetUp();
    login_ = std::make_unique<LoginWindow>(nullptr, Context(L"app://stay"));
    ASSERT_TRUE(login_->Create());
    bg_ = login_->hwnd();
    page_ = login_->page().hwnd();
    ASSERT_NE(page_, nullptr);
  }
  void TearDown() override { login_.reset(); }

  RECT Rect(HWND h) const {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }

  std::unique_ptr<LoginWindow> login_;
  HWND bg_ = nullptr;
  HWND page_ = nullptr;
};

TEST_F(LoginWindowTest, ALoginThatIsEndingTakesNoFurtherCommand) {
  hall_.held.insert(u"12服-二区-player7");
  Player player([&] {
    if (HWND box = WaitForMessageBox(5000)) driver::ClickById(box, skin::kMsgButton1);
  });
  // Navigate raises BeforeNavigate2 and returns once the refusal box is answered.
  login_->page().Navigate(L"app://loadgame|S12服-双线》二区-player7|http://g/p");
  ASSERT_EQ(hall_.records.size(), 1u);
  // The page navigates again before the login has gone: nothing more is done.
  UacScope off(0);  // so that a minimise on the first tab would minimise the hall
  for (const wchar_t* again : {L"app://loadgame|7服-一区-other|http://g/q", L"app://minimize"})
    login_->page().Navigate(again);
  EXPECT_EQ(hall_.records.size(), 1u);
  EXPECT_EQ(login_->page().acceptedGamePageUrl(), L"");
  EXPECT_FALSE(IsIconic(hall_.hwnd()));
  EXPECT_FALSE(IsIconic(bg_));
}

TEST_F(LoginWindowTest, BackgroundTakesThePictureWithItsAlpha) {
  EXPECT_EQ(login_->imageWidth(), 818);
  EXPECT_EQ(login_->imageHeight(), 600);
  EXPECT_TRUE(login_->drawn());
  const RECT r = Rect(bg_);
  EXPECT_EQ(r.right - r.left, 818);
  EXPECT_EQ(r.bottom - r.top, 600);
  EXPECT_TRUE(GetWindowLongPtrW(bg_, GWL_EXSTYLE) & WS_EX_LAYERED);
  EXPECT_TRUE(GetWindowLongPtrW(bg_, GWL_STYLE) & WS_MINIMIZEBOX);
  EXPECT_EQ(driver::WindowText(bg_), kCaption);
}

TEST_F(LoginWindowTest, PageIsAKeyedToolWindowOwnedByTheBackground) {
  EXPECT_EQ(GetWindow(page_, GW_OWNER), bg_);
  const LONG_PTR ex = GetWindowLongPtrW(page_, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_LAYERED);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(ex & WS_EX_APPWINDOW);
  COLORREF key = 0;
  BYTE alpha = 1;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(page_, &key, &alpha, &flags));
  EXPECT_EQ(key, RGB(254, 254, 254));
  EXPECT_EQ(flags, static_cast<DWORD>(LWA_COLORKEY));
  // No navigation ever completes here, so the page stays hidden.
  EXPECT_FALSE(IsWindowVisible(page_));
}

TEST_F(LoginWindowTest, PageFollowsEveryMoveAtItsOffset) {
  const POINT moves[] = {{0, 0}, {231, 117}, {-40, 20}, {500, 300}};
  for (const POINT& to : moves) {
    SetWindowPos(bg_, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT page = Rect(page_);
    EXPECT_EQ(page.left, to.x + 106) << to.x << "," << to.y;
    EXPECT_EQ(page.top, to.y + 238) << to.x << "," << to.y;
    EXPECT_EQ(page.right - page.left, 609);
    EXPECT_EQ(page.bottom - page.top, 301);
  }
}

TEST_F(LoginWindowTest, KeysThatWouldEndOrReloadAreSwallowed) {
  struct Case { HWND target; WPARAM key; bool swallowed; const char* what; };
  const Case cases[] = {
      {bg_, VK_RETURN, true, "Enter on the background"},
      {page_, VK_ESCAPE, true, "Esc in the page"},
      {page_, VK_F5, true, "F5 in the page"},
  };
  for (const auto& c : cases) {
    MSG msg{c.target, WM_KEYDOWN, c.key, 0, 0, {}};
    EXPECT_EQ(fw::MessageLoop::PreTranslate(msg), c.swallowed) << c.what;
  }
  // Enter in the page is not the background's OK either: the page's own key
  // handling or the background's swallowing takes it, and the login lives on.
  MSG enter{page_, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  fw::MessageLoop::PreTranslate(enter);
  fw::testing::PumpPending();
  EXPECT_TRUE(IsWindow(bg_));
  EXPECT_EQ(login_->result(), 0);
}

TEST_F(LoginWindowTest, EscOnTheBackgroundGivesUp) {
  ShowWindow(bg_, SW_SHOW);
  PostMessageW(bg_, WM_KEYDOWN, VK_ESCAPE, 0);
  fw::testing::PumpUntil([&] { return login_->result() != 0; }, 2000);
  EXPECT_EQ(login_->result(), 2);
}

struct Seen { UINT msg = 0; WPARAM hit = 0; LPARAM point = 0; int count = 0; };
Seen seen;

LRESULT CALLBACK DragOwnerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONUP || m == WM_NCMOUSEMOVE) {
    seen = {m, w, l, seen.count + 1};
    return 0;  // no move loop in a test
  }
  return DefWindowProcW(h, m, w, l);
}

TEST_F(LoginWindowTest, PageMouseEventsDragFromEmptyAreasOutsideTheScrollBarStrip) {
  // The page hands its mouse events to its owner; a plain owner shows what it gets.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DragOwnerProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VerevLoginDragOwner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_POPUP | WS_VISIBLE, 50, 60, 818, 600, nullptr,
                               nullptr, wc.hInstance, nullptr);
  ASSERT_NE(owner, nullptr);
  LoginPage page(Context(L"app://stay"));
  ASSERT_TRUE(page.Create(owner));

  struct Case { int dispid; const char16_t* tag; POINT client; UINT expect; };
  const Case cases[] = {
      {-605, u"div", {694, 300}, WM_NCLBUTTONDOWN},
      {-605, u"BODY", {300, 250}, WM_NCLBUTTONDOWN},
      {-607, u"td", {694, 300}, WM_NCLBUTTONUP},
      {-606, u"div", {716, 300}, WM_NCMOUSEMOVE},
      {-605, u"div", {700, 300}, 0},    // the scroll-bar strip
      {-605, u"td", {715, 539}, 0},
      {-605, u"input", {300, 250}, 0},  // fields keep their own mouse
      {-600, u"div", {300, 250}, 0},    // onclick is not routed
  };
  for (const auto& c : cases) {
    POINT screen = c.client;
    ClientToScreen(owner, &screen);
    ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
    seen = {};
    const HRESULT hr = page.OnPageMouseEvent(c.dispid, c.tag);
    const std::string what = Utf8(c.tag) + " at " + std::to_string(c.client.x) + "," + std::to_string(c.client.y);
    EXPECT_EQ(seen.msg, c.expect) << what;
    if (c.expect) {
      EXPECT_EQ(hr, S_FALSE) << what;
      EXPECT_EQ(seen.hit, static_cast<WPARAM>(HTCAPTION)) << what;
      EXPECT_EQ(GET_X_LPARAM(seen.point), screen.x) << what;
      EXPECT_EQ(GET_Y_LPARAM(seen.point), screen.y) << what;
    } else {
      EXPECT_EQ(hr, S_OK) << what;
      EXPECT_EQ(seen.count, 0) << what;
    }
  }
  page.DestroyWindow();
  DestroyWindow(owner);
}

TEST_F(LoginWindowTest, QqEntryOpensTheQqWindowAndANewEntryReplacesIt) {
  const std::wstring entry = L"http://127.0.0.1:9/qq.aspx?from=dlq";
  login_->page().Navigate(entry);
  fw::testing::PumpPending();
  QqLoginWindow* first = login_->page().qqLogin();
  ASSERT_NE(first, nullptr);
  const HWND frame = first->hwnd();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(driver::WindowText(frame), L"QQ账号安全登录");
  EXPECT_TRUE(IsWindowVisible(frame));
  EXPECT_EQ(GetWindow(frame, GW_OWNER), page_);
  const RECT r = Rect(frame);
  EXPECT_EQ(r.right - r.left, 740);
  EXPECT_EQ(r.bottom - r.top, 480);
  RECT desk{};
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_NEAR((r.left + r.right) / 2, (desk.left + desk.right) / 2, 1);
  EXPECT_EQ(first->page().startAddress(), entry);
  const HWND inner = first->page().hwnd();
  ASSERT_NE(inner, nullptr);
  EXPECT_TRUE(IsWindowVisible(inner));
  EXPECT_EQ(GetWindow(inner, GW_OWNER), frame);
  const RECT in = Rect(inner);
  EXPECT_EQ(in.left, r.left + 4);
  EXPECT_EQ(in.top, r.top + 30);
  EXPECT_EQ(in.right, r.right - 4);
  EXPECT_EQ(in.bottom, r.bottom - 4);

  login_->page().Navigate(L"http://127.0.0.1:9/go?to=http://127.0.0.1:9/qq.aspx?again");
  fw::testing::PumpPending();
  ASSERT_NE(login_->page().qqLogin(), nullptr);
  EXPECT_FALSE(IsWindow(frame)) << "the earlier QQ window is destroyed";
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_TRUE(IsWindowVisible(login_->page().qqLogin()->hwnd()));
}

}  // namespace
}  // namespace verev::login
