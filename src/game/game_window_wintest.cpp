// The game window in this process, with a plain window of this test as its hall.
// What Wine's browser control never does on its own (complete a navigation,
// change a title) is played by calling the view's event methods directly.
#include "browser/browser_testing_win.h"  // winsock2.h before windows.h
#include "game/game_window_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/wide_win.h"
#include "fw/com_win.h"
#include "fw/dialog_blueprint.h"
#include "fw/fw_testing_win.h"
#include "protocol/hall_messages.h"

namespace verev::game {
namespace {

constexpr wchar_t kWebGamePage[] = L"http://127.0.0.1:1/webgame.htm";

std::vector<MSG> g_hallMessages;  // a window procedure of the test carries no context

LRESULT CALLBACK HallProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
  if (message == protocol::WM_HALL_FRAMEREADY || message == WM_KEYDOWN) {
    g_hallMessages.push_back(MSG{hwnd, message, wp, lp, 0, {}});
    return 0;
  }
  return DefWindowProcW(hwnd, message, wp, lp);
}

class GameWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    WNDCLASSW wc{};
    wc.lpfnWndProc = HallProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VerevGameWindowTestHall";
    RegisterClassW(&wc);
    hall_ = CreateWindowExW(0, wc.lpszClassName, L"hall", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 808, 634,
                            nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(hall_, nullptr);
    g_hallMessages.clear();
  }
  void TearDown() override {
    window_.reset();
    if (hall_) DestroyWindow(hall_);
    fw::testing::PumpPending();
  }

  // By default the game page is a command the view refuses: the navigation is
  // cancelled and nothing starts.
  GameFrame& Open(const std::wstring& gamePageUrl = L"app://entergame|") {
    window_.reset();
    GameSession session;
    session.hall = hall_;
    session.gamePageUrl = gamePageUrl;
    session.webGamePageUrl = kWebGamePage;
    session.parvexHome = L"http://127.0.0.1:1/";
    window_ = std::make_unique<GameWindow>(std::move(session), processMute_);
    EXPECT_TRUE(window_->Open(L"Vintro - Caldrevan"));
    return window_->frame();
  }

  fw::OleScope ole_;
  services::ProcessMute processMute_;
  HWND hall_ = nullptr;
  std::unique_ptr<GameWindow> window_;
};

TEST_F(GameWindowTest, FrameIsAHiddenToolWindowInsideTheHallAndAnnouncesATab) {
  GameFrame& frame = Open();
  ASSERT_NE(frame.hwnd(), nullptr);
  EXPECT_EQ(GetAncestor(frame.hwnd(), GA_PARENT), hall_);
  EXPECT_FALSE(IsWindowVisible(frame.hwnd()));
  EXPECT_EQ(GetWindowLongW(frame.hwnd(), GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
  EXPECT_NE(GetWindowLongW(frame.hwnd(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0);
  EXPECT_NE(frame.view(), nullptr);

  ASSERT_TRUE(fw::testing::PumpUntil([] { return !g_hallMessages.empty(); }));
  EXPECT_EQ(g_hallMessages[0].message, protocol::WM_HALL_FRAMEREADY);
  EXPECT_EQ(reinterpret_cast<HWND>(g_hallMessages[0].wParam), frame.hwnd());
  EXPECT_EQ(g_hallMessages[0].lParam, 0) << "a page other than the web-game page is a game tab";
}

TEST_F(GameWindowTest, EveryCompletedNavigationPlacesAndShowsTheFrameInTheTabArea) {
  ShowWindow(hall_, SW_SHOWNA);
  GameFrame& frame = Open();
  frame.view()->OnNavigateComplete2(nullptr, L"http://127.0.0.1:1/game.htm");
  EXPECT_EQ(window_->session().lastPageUrl, L"http://127.0.0.1:1/game.htm");
  EXPECT_TRUE(IsWindowVisible(frame.hwnd()));

  RECT hallClient{};
  GetClientRect(hall_, &hallClient);
  RECT placed{};
  GetWindowRect(frame.hwnd(), &placed);
  MapWindowPoints(HWND_DESKTOP, hall_, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 4);
  EXPECT_EQ(placed.top, 30);
  EXPECT_EQ(placed.right, hallClient.right - 4);
  EXPECT_EQ(placed.bottom, hallClient.bottom - 4);

  // The view fills the frame.
  RECT frameClient{}, viewRect{};
  GetClientRect(frame.hwnd(), &frameClient);
  GetClientRect(frame.view()->hwnd(), &viewRect);
  EXPECT_EQ(viewRect.right, frameClient.right);
  EXPECT_EQ(viewRect.bottom, frameClient.bottom);

  // A later navigation (a frame inside the page, say) shows it again after the
  // hall hid it and follows the hall's new size.
  ShowWindow(frame.hwnd(), SW_HIDE);
  SetWindowPos(hall_, nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  frame.view()->OnNavigateComplete2(nullptr, L"http://127.0.0.1:1/inner.htm");
  EXPECT_TRUE(IsWindowVisible(frame.hwnd()));
  EXPECT_EQ(window_->session().lastPageUrl, L"http://127.0.0.1:1/inner.htm");
  GetClientRect(hall_, &hallClient);
  GetWindowRect(frame.hwnd(), &placed);
  MapWindowPoints(HWND_DESKTOP, hall_, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.right, hallClient.right - 4);
  EXPECT_EQ(placed.bottom, hallClient.bottom - 4);
}

TEST_F(GameWindowTest, TitleIsRememberedAndGamePagesLoseBorderAndScrollBars) {
  GameFrame& frame = Open();
  frame.view()->OnTitleChange(L"Caldrevan 第一服");
  EXPECT_EQ(window_->session().pageTitle, L"Caldrevan 第一服");

  DOCHOSTUIINFO info{};
  info.dwFlags = DOCHOSTUIFLAG_DIALOG;
  EXPECT_EQ(frame.view()->GetHostInfo(&info), S_OK);
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG | DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_SCROLL_NO));

  GameFrame& hallPage = Open(kWebGamePage);
  info.dwFlags = DOCHOSTUIFLAG_DIALOG;
  hallPage.view()->GetHostInfo(&info);
  EXPECT_EQ(info.dwFlags, static_cast<DWORD>(DOCHOSTUIFLAG_DIALOG)) << "the hall page keeps the defaults";
}

TEST_F(GameWindowTest, MuteMessagesApplyTheFirstStateAndThenOnlyChanges) {
  GameFrame& frame = Open();
  for (WPARAM state : {0, 0, 1, 1, 7, 0}) SendMessageW(frame.hwnd(), protocol::WM_GAME_MUTE, state, 0);
  EXPECT_EQ(processMute_.appliedCount(), 3u) << "sound on (first), muted, sound on";
  EXPECT_EQ(processMute_.applied(), std::optional<bool>(false));
}

TEST_F(GameWindowTest, EnterGameCommandsAreCancelledOtherAddressesProceed) {
  // Each address is the game page, which the window opens through the control, so
  // the control raises BeforeNavigate2 for real: an address let through reaches
  // the network. An "app:" address never would, so for the commands the view's
  // answer to the event is read as well.
  browser::testing::LocalListener listener;
  ASSERT_GT(listener.port(), 0);
  const struct {
    std::wstring url;
    bool cancelled;
  } cases[] = {
      {listener.Url(L"/game.htm"), false},
      {L"app://entergame|", true},
      {L"app://entergame|..\\..\\x|http://127.0.0.1:1/", true},
      {L"about:blank", false},
  };
  for (const auto& c : cases) {
    const std::string what(c.url.begin(), c.url.end());
    GameFrame& frame = Open(c.url);
    if (c.url.rfind(L"http:", 0) == 0) {
      EXPECT_TRUE(fw::testing::PumpUntil([&] { return listener.Requested("/game.htm") == 1; }, 10000))
          << "the page was not requested: " << what;
    }
    bool cancel = false;
    frame.view()->OnBeforeNavigate2(nullptr, c.url, cancel);
    EXPECT_EQ(cancel, c.cancelled) << what;
  }
}

TEST_F(GameWindowTest, HeldCtrlTabInThePageGoesToTheHall) {
  GameFrame& frame = Open();
  ASSERT_TRUE(fw::testing::PumpUntil([] { return !g_hallMessages.empty(); }));  // the announcement
  g_hallMessages.clear();
  HWND inner = frame.hwnd();
  while (HWND child = GetWindow(inner, GW_CHILD)) inner = child;

  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE held[256];
  std::copy(std::begin(keys), std::end(keys), held);
  held[VK_CONTROL] = 0x80;
  SetKeyboardState(held);
  PostMessageW(inner, WM_KEYDOWN, VK_TAB, 0x000F0001);
  const bool forwarded = fw::testing::PumpUntil([] { return !g_hallMessages.empty(); }, 2000);
  SetKeyboardState(keys);

  ASSERT_TRUE(forwarded) << "the default switch key is Ctrl + Tab";
  EXPECT_EQ(g_hallMessages[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(g_hallMessages[0].wParam, static_cast<WPARAM>(VK_TAB));

  // Tab without Ctrl stays in the page.
  g_hallMessages.clear();
  PostMessageW(inner, WM_KEYDOWN, VK_TAB, 0x000F0001);
  fw::testing::PumpPending();
  EXPECT_TRUE(g_hallMessages.empty());
}

INT_PTR CALLBACK PlainDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// A modeless dialog of this thread, as the browser shows a page's prompts.
HWND PageDialog(const char16_t* title) {
  fw::DialogBlueprint layout;
  layout.style = WS_POPUP | WS_CAPTION;
  layout.cx = 100;
  layout.cy = 40;
  layout.title = title;
  const std::vector<std::uint8_t> bytes = fw::BuildDialogTemplate(layout);
  return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(bytes.data()),
                                    nullptr, PlainDialogProc, 0);
}

TEST_F(GameWindowTest, CloseRequestRemovesAPagesLeavePromptShortlyAfter) {
  GameFrame& frame = Open();
  const HWND other = PageDialog(u"something else");
  const HWND prompt = PageDialog(u"来自网页的消息");
  ASSERT_NE(prompt, nullptr);
  ASSERT_NE(other, nullptr);
  // The request itself goes on to the frame's default handling; only its
  // pre-translation is played here, so the frame stays to run its timer.
  MSG request{frame.hwnd(), WM_SYSCOMMAND, SC_CLOSE, protocol::kSyntheticMarker, 0, {}};
  EXPECT_FALSE(frame.PreTranslateMessage(request));
  EXPECT_TRUE(IsWindow(prompt)) << "not at once: 130 ms later";
  EXPECT_TRUE(fw::testing::PumpUntil([&] { return !IsWindow(prompt); }, 2000));
  fw::testing::PumpPending();
  EXPECT_TRUE(IsWindow(other)) << "only the page's prompt is removed";
  DestroyWindow(other);
}

TEST_F(GameWindowTest, CloseRequestFromTheHallEndsTheMessageLoop) {
  GameFrame& frame = Open();
  const HWND frameWindow = frame.hwnd();
  EXPECT_TRUE(frame.endsMessageLoop());
  PostMessageW(frameWindow, WM_SYSCOMMAND, SC_CLOSE, protocol::kSyntheticMarker);
  ASSERT_TRUE(fw::testing::PumpUntil([&] { return !IsWindow(frameWindow); }));
  ASSERT_NE(frame.view(), nullptr);
  EXPECT_EQ(frame.view()->hwnd(), nullptr) << "the view ends with its frame";
  MSG quit{};
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the main window's end quits the loop";
}

}  // namespace
}  // namespace verev::game
