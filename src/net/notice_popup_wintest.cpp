// The notice popup against the local platform server: where it appears, how long,
// how often, what it remembers, its picture, and which links it opens.
#include "net/notice_popup_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "base/wide_win.h"
#include "fw/fw_testing_win.h"
#include "res/resource.h"
#include "skin/gdiplus_win.h"
#include "windriver.h"

namespace verev::net {
namespace {

using fw::testing::OwnerWindow;
using fw::testing::PumpUntil;

// Fields of one served notice. The defaults give a text-only notice whose last day lies far ahead,
// so it passes the date check, with a repeat count of one.
struct NoticeFields {
  std::wstring title = L"Caldrevan news";
  std::wstring link;
  std::wstring body = L"A new server opens today; log in for a mount.";
  std::wstring picture;
  int repeat = 1;
  std::wstring lastDay = L"2099-12-31";
};

// Each test gets its own settings folder and its own notice path on the platform server, so the
// PopInfo/PopEnable stored by one test cannot make another test's notice look dismissed.
class NoticePopupTest : public ::testing::Test {
 protected:
  skin::GdiplusSession gdiplus_;

  void SetUp() override {
    // The tests need the local platform server. Without its port in the environment they are
    // skipped, and TearDown then sees an empty folder and deletes nothing.
    control_ = driver::ControlClient::FromEnvironment();
    if (!control_) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // The process id plus a per-process serial keeps folders and notice paths apart, both across
    // parallel test processes and across tests in one process.
    static int serial = 0;
    const std::wstring unique = std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    folder_ = std::wstring(temp) + L"verev-notice-" + unique;
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    noticePath_ = L"/notice/wintest-" + unique + L".txt";
    setup_.noticeUrl = control_->BaseUrl() + noticePath_;
    // Only the local server is trusted for picture addresses, so the picture tests can download
    // from it.
    setup_.trustedDomains = {u"127.0.0.1", u"", u""};
    setup_.iniPath = folder_ + L"\\Statistic.ini";
    setup_.picturePath = folder_ + L"\\PopWnd.jpg";
    // The first two values set 700 ms visible and 400 ms away, so whole cycles fit inside the pump
    // timeouts below.
    setup_.timings = NoticeTimings{700, 400, 1};
  }
  void TearDown() override {
    if (folder_.empty()) return;
    ::DeleteFileW(setup_.iniPath.c_str());
    ::DeleteFileW(setup_.picturePath.c_str());
    ::RemoveDirectoryW(folder_.c_str());
  }

  // Serves a notice in the seven-field order ParseNotice reads: id, last day, title, link, body,
  // picture, repeat count. It returns the exact text, which the popup stores whole as PopInfo
  // because it holds no line break.
  std::wstring Serve(const NoticeFields& f, const std::wstring& id = L"wintest-1") {
    const std::wstring text = id + L"|" + f.lastDay + L"|" + f.title + L"|" + f.link + L"|" + f.body + L"|" +
                              f.picture + L"|" + std::to_wstring(f.repeat);
    EXPECT_TRUE(control_->SetRule(noticePath_, L"body", {{L"text", text}}));
    return text;
  }

  std::wstring Setting(const wchar_t* key) const {
    wchar_t value[1100] = {};
    ::GetPrivateProfileStringW(L"EfVintro", key, L"<none>", value, 1100, setup_.iniPath.c_str());
    return value;
  }

  std::optional<driver::ControlClient> control_;
  std::wstring folder_;
  std::wstring noticePath_;
  NoticeSetup setup_;
};

RECT WorkArea() {
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

RECT WindowRect(HWND h) {
  RECT r{};
  ::GetWindowRect(h, &r);
  return r;
}

TEST_F(NoticePopupTest, TextNoticeAppearsAtTheWorkAreaCornerTopMostWithoutTaskbarButtonAndClosesAfterItsTime) {
  const std::wstring text = Serve({});
  OwnerWindow hall;
  NoticePopup popup(setup_);
  // Time is taken before Open, so the measured span includes the fetch as well as the 700 ms
  // visible period.
  const auto opened = std::chrono::steady_clock::now();
  ASSERT_TRUE(popup.Open(hall.get()));
  const HWND h = popup.hwnd();
  EXPECT_EQ(popup.layoutKind(), NoticeLayoutKind::kTextOnly);
  EXPECT_TRUE(::IsWindowVisible(h));
  const RECT work = WorkArea();
  const RECT r = WindowRect(h);
  // The window sits flush with the work area's bottom right corner: left is right minus width, top
  // is bottom minus height.
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 167);
  const LONG_PTR exStyle = ::GetWindowLongPtrW(h, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  EXPECT_EQ(::GetWindow(h, GW_OWNER), hall.get());
  EXPECT_EQ(Setting(L"PopInfo"), text);
  EXPECT_EQ(Setting(L"PopEnable"), L"1");

  // With a repeat count of one, the first expiry of the visible timer ends the cycle and hides the
  // window.
  ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(h); }, 5000));
  const auto shownMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count();
  EXPECT_GE(shownMs, 600);
  EXPECT_EQ(popup.cycle().State(), NoticeState::kClosed);
  EXPECT_EQ(Setting(L"PopEnable"), L"1");  // shown its last time: it may come back at the next start
}

TEST_F(NoticePopupTest, RepeatCountOfTwoComesBackOnce) {
  NoticeFields fields;
  fields.repeat = 2;
  Serve(fields);
  OwnerWindow hall;
  NoticePopup popup(setup_);
  ASSERT_TRUE(popup.Open(hall.get()));
  const HWND h = popup.hwnd();
  // Counts rising edges of visibility. The first showing already happens inside Open, so it is
  // counted up front.
  int appearances = ::IsWindowVisible(h) ? 1 : 0;
  bool wasVisible = appearances == 1;
  // Two showings take 700 + 400 + 700 = 1800 ms, well inside the 8 s limit.
  PumpUntil(
      [&] {
        const bool visible = ::IsWindowVisible(h);
        if (visible && !wasVisible) ++appearances;
        wasVisible = visible;
        return popup.cycle().State() == NoticeState::kClosed;
      },
      8000);
  // Handles messages still queued after the state change, so the final hide has been applied
  // before visibility is checked.
  fw::testing::PumpPending();
  EXPECT_EQ(appearances, 2);
  EXPECT_EQ(popup.cycle().ShowCount(), 2);
  EXPECT_FALSE(::IsWindowVisible(h));
}

TEST_F(NoticePopupTest, NoticeClosedByThePlayerStaysAwayWhileTheSameTextIsServed) {
  Serve({});
  OwnerWindow hall;
  {
    NoticePopup popup(setup_);
    ASSERT_TRUE(popup.Open(hall.get()));
    ASSERT_TRUE(popup.Showing());
    // The close button dismisses the notice, writing PopEnable 0 for the stored PopInfo.
    ASSERT_TRUE(driver::ClickById(popup.hwnd(), skin::kIdTitleClose));
    ASSERT_TRUE(PumpUntil([&] { return popup.cycle().State() == NoticeState::kClosed; }));
    EXPECT_FALSE(::IsWindowVisible(popup.hwnd()));
    EXPECT_EQ(Setting(L"PopEnable"), L"0");
  }
  {
    // The same text is served again, so the filter rejects it: the popup collapses without showing
    // and ends itself, and that end writes no setting, so PopEnable stays 0.
    NoticePopup again(setup_);
    ASSERT_TRUE(again.Open(hall.get()));
    EXPECT_FALSE(again.Showing());
    EXPECT_FALSE(::IsWindowVisible(again.hwnd()));
    EXPECT_TRUE(PumpUntil([&] { return again.cycle().State() == NoticeState::kClosed; }));
    EXPECT_EQ(Setting(L"PopEnable"), L"0");
  }
  NoticeFields changed;
  changed.body = L"Another server opens tomorrow.";
  // A different id and body give a text that does not contain the stored PopInfo, so the notice
  // shows again and replaces it.
  const std::wstring text = Serve(changed, L"wintest-2");
  NoticePopup changedPopup(setup_);
  ASSERT_TRUE(changedPopup.Open(hall.get()));
  EXPECT_TRUE(changedPopup.Showing());
  EXPECT_TRUE(::IsWindowVisible(changedPopup.hwnd()));
  EXPECT_EQ(Setting(L"PopInfo"), text);
}

TEST_F(NoticePopupTest, NoticeIsNotShownWhileTheHallIsHidden) {
  Serve({});
  OwnerWindow hall({100, 100, 500, 400}, false);
  NoticePopup popup(setup_);
  ASSERT_TRUE(popup.Open(hall.get()));
  // Showing reflects only the cycle state; Open shows the window only while the hall is visible.
  EXPECT_TRUE(popup.Showing());
  EXPECT_FALSE(::IsWindowVisible(popup.hwnd()));
}

// The gold diamond in the middle of the server's picture, seen on the screen.
bool LooksGold(COLORREF c) { return GetRValue(c) > 150 && GetGValue(c) > 110 && GetBValue(c) < 130; }

COLORREF ScreenPixel(HWND window, POINT client) {
  ::ClientToScreen(window, &client);
  HDC screen = ::GetDC(nullptr);
  const COLORREF c = ::GetPixel(screen, client.x, client.y);
  ::ReleaseDC(nullptr, screen);
  return c;
}

TEST_F(NoticePopupTest, PictureNoticeShowsTheDownloadedPicture) {
  NoticeFields fields;
  fields.picture = control_->BaseUrl() + L"/notice/pic.jpg";
  Serve(fields);
  OwnerWindow hall;
  NoticePopup popup(setup_);
  ASSERT_TRUE(popup.Open(hall.get()));
  EXPECT_EQ(popup.layoutKind(), NoticeLayoutKind::kPictureAndText);
  // The saved picture file must match, byte for byte, what the server hands out for the same
  // address.
  const std::optional<driver::HttpReply> served = driver::HttpGet(control_->Port(), L"/notice/pic.jpg");
  ASSERT_TRUE(served);
  EXPECT_EQ(driver::ReadFileBytes(setup_.picturePath).value_or(""), served->body);
  const RECT r = WindowRect(popup.hwnd());
  EXPECT_EQ(r.right - r.left, 250);
  EXPECT_EQ(r.bottom - r.top, 191);
  const HWND picture = ::GetDlgItem(popup.hwnd(), IDC_NOTICE_PICTURE);
  EXPECT_TRUE(::IsWindowVisible(picture));
  RECT placed = WindowRect(picture);
  ::MapWindowPoints(nullptr, popup.hwnd(), reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_EQ(placed.left, 15);
  // In the picture-and-text layout the picture label's rect starts at (15, 67) in client
  // coordinates.
  EXPECT_EQ(placed.top, 67);
  ::RedrawWindow(popup.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  fw::testing::PumpPending();
  // The label is 75 by 80, so (15 + 37, 67 + 40) is near its centre. The second probe at 67 + 100
  // lies 20 pixels below the label's bottom edge at 147, where no gold may appear.
  const COLORREF middle = ScreenPixel(popup.hwnd(), {15 + 37, 67 + 40});
  EXPECT_TRUE(LooksGold(middle)) << std::hex << middle;
  EXPECT_FALSE(LooksGold(ScreenPixel(popup.hwnd(), {15 + 37, 67 + 100})));
}

TEST_F(NoticePopupTest, PictureWithoutTextFillsAColourKeyedWindow) {
  NoticeFields fields;
  fields.picture = control_->BaseUrl() + L"/notice/pic.jpg";
  fields.body.clear();
  Serve(fields);
  OwnerWindow hall;
  NoticePopup popup(setup_);
  ASSERT_TRUE(popup.Open(hall.get()));
  // An empty body with a decoded picture picks the picture-only frame, which is 160 by 212 and
  // layered.
  EXPECT_EQ(popup.layoutKind(), NoticeLayoutKind::kPictureOnly);
  const RECT r = WindowRect(popup.hwnd());
  EXPECT_EQ(r.right - r.left, 160);
  EXPECT_EQ(r.bottom - r.top, 212);
  EXPECT_TRUE(::GetWindowLongPtrW(popup.hwnd(), GWL_EXSTYLE) & WS_EX_LAYERED);
}

TEST_F(NoticePopupTest, PictureThatIsNoImageGivesTheTextLayout) {
  const std::wstring picturePath = L"/notice/wintest-broken.jpg";
  // A body that is not an image cannot be decoded, so the layout falls back to text-only with its
  // 167-pixel height, and the notice is still shown.
  ASSERT_TRUE(control_->SetRule(picturePath, L"body", {{L"text", L"<html>not found</html>"}}));
  NoticeFields fields;
  fields.picture = control_->BaseUrl() + picturePath;
  Serve(fields);
  OwnerWindow hall;
  NoticePopup popup(setup_);
  ASSERT_TRUE(popup.Open(hall.get()));
  EXPECT_EQ(popup.layoutKind(), NoticeLayoutKind::kTextOnly);
  EXPECT_EQ(WindowRect(popup.hwnd()).bottom - WindowRect(popup.hwnd()).top, 167);
  EXPECT_TRUE(popup.Showing());
}

// A click on the title dismisses the notice; only a web address is handed to the browser.
TEST_F(NoticePopupTest, ClickOpensHttpLinksAndNeverAFileLink) {
  const std::wstring browserLog = driver::BrowserLogPath();
  if (browserLog.empty()) GTEST_SKIP() << "VEREV_XDG_LOG is not set: no fake browser in this run";
  // The tick count makes the marker unique, so entries left in the browser log by earlier runs do
  // not match.
  const std::wstring marker = L"notice-link-" + std::to_wstring(::GetTickCount());
  const struct {
    std::wstring link;
    bool opened;
  } cases[] = {
      {L"file:///C:/windows/" + marker + L".exe", false},
      {L"C:\\windows\\" + marker + L".exe", false},
      {control_->BaseUrl() + L"/notice/" + marker + L".htm", true},
  };
  OwnerWindow hall;
  int serial = 0;
  for (const auto& c : cases) {
    NoticeFields fields;
    fields.link = c.link;
    // Each case needs a new id. The previous click stored PopEnable 0 for the previous text, which
    // would otherwise keep an identical text away.
    Serve(fields, L"link-" + std::to_wstring(++serial));
    // Only the part of the log beyond this length is searched, so an earlier case's entry cannot
    // count for this one.
    const std::string before = driver::ReadFileBytes(browserLog).value_or("");
    NoticePopup popup(setup_);
    ASSERT_TRUE(popup.Open(hall.get()));
    ASSERT_TRUE(popup.Showing());
    const HWND title = ::GetDlgItem(popup.hwnd(), IDC_NOTICE_TITLE);
    // A click on the title counts as a click on the notice: it dismisses the notice and, for a web
    // link, opens it.
    ASSERT_TRUE(driver::PostClickAt(title, {5, 5}));
    ASSERT_TRUE(PumpUntil([&] { return popup.cycle().State() == NoticeState::kClosed; }));
    EXPECT_EQ(Setting(L"PopEnable"), L"0");
    const std::string name(marker.begin(), marker.end());
    // Links that must not open get a shorter wait, because only their absence can be observed.
    const bool seen = driver::WaitUntil(
        [&] { return driver::ReadFileBytes(browserLog).value_or("").substr(before.size()).find(name) != std::string::npos; },
        c.opened ? 5000 : 1500);
    EXPECT_EQ(seen, c.opened) << std::string(c.link.begin(), c.link.end());
  }
}

}  // namespace
}  // namespace verev::net
