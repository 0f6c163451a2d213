// The game process window against a stand-in hall: this test's own window plays
// the hall, and verev.exe runs as a hall page ("/gmhall /<window>") from a test
// installation in a temporary folder, with platform.ini and Statistic.ini beside
// it. The game page address is derived from StatHost, so pointing StatHost at a
// local listener or at an "app://entergame|" command makes verev's own view
// navigate there through the real browser control.
//
// Under Wine the control has no HTML engine: navigations are requested and
// BeforeNavigate2 / NavigateError arrive, but no page ever completes, so the
// frame never shows itself here.
#include <winsock2.h>

#include <gtest/gtest.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/game_test_seam.h"
#include "windriver.h"

namespace verev::driver {
namespace {

// The frame posts this to its hall to announce itself: wParam carries the frame's handle, and
// lParam is 1 for a hall page, as the first test checks.
constexpr UINT kFrameReady = WM_USER + 2;
// The lParam that marks a key as the hall's own. A marked F9 posted to the frame is not sent back
// to the hall, and a marked F5 refreshes the page even when F5 is the boss key.
constexpr LPARAM kMarker = 6173;
// kStartMs bounds process start and the frame's announcement; kEventMs bounds each later event a
// test waits for.
constexpr DWORD kStartMs = 15000;
constexpr DWORD kEventMs = 5000;

// ---- a counting HTTP listener on 127.0.0.1 ------------------------------------------

class PageListener {
 public:
  PageListener() {
    WSADATA data;
    // This is recorded so that the destructor calls WSACleanup only after a successful WSAStartup.
    wsaOk_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed addr leaves sin_port at 0, which asks for an ephemeral port; the backlog is 8
    // pending connections.
    if (socket_ == INVALID_SOCKET || ::bind(socket_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(socket_, 8) != 0)
      return;
    int len = sizeof addr;
    // Only getsockname tells which port the system assigned; Base() and StatHost need it.
    getsockname(socket_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The worker starts last, once the socket listens and port_ is set, so Serve never sees a
    // half-made socket.
    worker_ = std::thread([this] { Serve(); });
  }
  // The order matters: closing the socket makes the worker's accept fail so join can return, and
  // WSACleanup comes after the join because the worker uses Winsock until then.
  ~PageListener() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);  // ends the blocked accept
    if (worker_.joinable()) worker_.join();
    if (wsaOk_) WSACleanup();
  }
  PageListener(const PageListener&) = delete;
  PageListener& operator=(const PageListener&) = delete;

  int port() const { return port_; }
  // Tests write this as StatHost and then count requests for paths such as /webgame.htm on it.
  std::wstring Base() const { return L"http://127.0.0.1:" + std::to_wstring(port_); }
  // This counts recorded request lines that start with "GET <path> ". The trailing space makes it
  // an exact path match: "GET /webgame.htm?a=1 HTTP/1.1" does not count for "/webgame.htm". The
  // lock is needed because Serve appends from the worker thread.
  int Gets(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const std::string& line : lines_) n += line.rfind("GET " + path + " ", 0) == 0;
    return n;
  }

 private:
  // Serve takes one request per connection with a single recv of at most 4096 bytes and records
  // only its first line. Every connection gets the same 13-byte empty page, even when recv
  // returned nothing. The loop ends when accept fails after the destructor closes the socket.
  void Serve() {
    for (;;) {
      SOCKET client = accept(socket_, nullptr, nullptr);
      if (client == INVALID_SOCKET) return;
      char buffer[4096];
      const int got = recv(client, buffer, sizeof buffer, 0);
      if (got > 0) {
        const std::string text(buffer, static_cast<size_t>(got));
        std::lock_guard<std::mutex> lock(mutex_);
        // Only the request line up to the first CRLF is kept; without a CRLF, substr keeps the
        // whole buffer.
        lines_.push_back(text.substr(0, text.find("\r\n")));
      }
      // Content-Length 13 is the length of "<html></html>": 6 + 7 characters. The connection is
      // closed right after sending, as HTTP/1.0 allows.
      const std::string answer = "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 13\r\n\r\n<html></html>";
      send(client, answer.data(), static_cast<int>(answer.size()), 0);
      closesocket(client);
    }
  }

  bool wsaOk_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::thread worker_;
};

// ---- the stand-in hall -------------------------------------------------------------

struct HallRecord {
  // A message as the hall window received it, kept in arrival order.
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// HallProc is a plain function with no object, so its log lives at namespace scope. Every
// StandInHall clears it on construction, so all hall windows share one log.
std::vector<HallRecord> g_hallLog;

// Only announcements and key-downs are recorded, and they are answered with 0; everything else
// gets default processing.
LRESULT CALLBACK HallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kFrameReady || message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
    g_hallLog.push_back({message, wParam, lParam});
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class StandInHall {
 public:
  // WS_CLIPCHILDREN keeps the hall's own painting out of the area of the frame that becomes its
  // child.
  StandInHall() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = HallProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VerevGameE2eHall";
    RegisterClassW(&wc);  // a second registration fails harmlessly
    // The log is cleared before the window exists, so no record from an earlier hall is seen as
    // this one's.
    g_hallLog.clear();
    hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"stand-in hall", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 50,
                            900, 700, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~StandInHall() { Destroy(); }
  StandInHall(const StandInHall&) = delete;
  StandInHall& operator=(const StandInHall&) = delete;

  HWND hwnd() const { return hwnd_; }
  // Destroy can be called more than once: the handle is cleared, so the destructor does not
  // destroy it again. The first test calls it early to see the game process end with its hall.
  void Destroy() {
    if (hwnd_) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  // Received returns a copy of the matching records in arrival order, so callers may index it
  // while new messages arrive.
  std::vector<HallRecord> Received(UINT message) const {
    std::vector<HallRecord> out;
    for (const HallRecord& r : g_hallLog)
      if (r.message == message) out.push_back(r);
    return out;
  }

 private:
  HWND hwnd_ = nullptr;
};

// ---- a test installation --------------------------------------------------------------

std::wstring MachineAppData() {
  // The buffer starts zeroed, so if the folder lookup fails the result is an empty string.
  wchar_t path[MAX_PATH] = {};
  SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

// Occurrences counts matches that do not overlap, because each search resumes after the previous
// match. For example, "aaaa" with "aa" gives 2.
int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// GetFileAttributesW also succeeds for a folder, so this is true for directories too.
bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

class GameProcessTest : public ::testing::Test {
 protected:
  // The folder name joins the process id with a per-run counter, so each test and each concurrent
  // run gets its own installation. CreateDirectoryW fails, and the assertion with it, if that
  // folder already exists.
  void SetUp() override {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int serial = 0;
    folder_ = std::wstring(temp) + L"verev_game_e2e_" + std::to_wstring(GetCurrentProcessId()) + L"_" +
              std::to_wstring(++serial);
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    exe_ = folder_ + L"\\verev.exe";
    ASSERT_TRUE(CopyFileW(BesideThisExe(L"verev.exe").c_str(), exe_.c_str(), FALSE));
    // hall_ is a member and is built before SetUp runs, so its window must already exist here.
    ASSERT_NE(hall_.hwnd(), nullptr);
  }

  // The process is ended first so that it releases verev.exe before the delete. Files registered
  // in cleanup_ go next, then the three files every installation has. RemoveDirectoryW succeeds
  // only on an empty folder.
  void TearDown() override {
    if (process_) process_->Terminate();
    process_.reset();
    for (const std::wstring& file : cleanup_) DeleteFileW(file.c_str());
    for (const wchar_t* name : {L"verev.exe", L"platform.ini", L"Statistic.ini"})
      DeleteFileW((folder_ + L"\\" + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }

  // WritePrivateProfileStringW creates platform.ini when it is missing. Each test sets StatHost
  // before it starts the process.
  void SetStatHost(const std::wstring& value) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"StatHost", value.c_str(),
                                           (folder_ + L"\\platform.ini").c_str()));
  }
  // Values are "modifiers,key" with a virtual-key code. For example, "0,118" is no modifiers and
  // VK_F7 (0x76 = 118).
  void SetHotkey(const wchar_t* key, const wchar_t* value) {
    ASSERT_TRUE(WritePrivateProfileStringW(L"EfVintro", key, value, (folder_ + L"\\Statistic.ini").c_str()));
  }

  // The hall's handle is passed in decimal: a handle of 0x1A2B gives "/gmhall /6699". If the start
  // fails, process_ stays empty and the assertion reports the last error.
  void StartHallPage(HWND hall) {
    const std::wstring args = L"/gmhall /" + std::to_wstring(reinterpret_cast<uintptr_t>(hall));
    process_ = Process::Start(exe_, args);
    ASSERT_TRUE(process_) << "cannot start verev.exe, error " << GetLastError();
  }

  // Starts the hall page and waits for its announcement; the frame's handle.
  HWND StartAndWaitForFrame() {
    // This returns nullptr when the process did not start or made no announcement within kStartMs.
    StartHallPage(hall_.hwnd());
    if (!process_) return nullptr;
    if (!WaitUntil([&] { return !hall_.Received(kFrameReady).empty(); }, kStartMs)) return nullptr;
    // Only the first announcement is used; its wParam is the frame's handle.
    const HWND frame = reinterpret_cast<HWND>(hall_.Received(kFrameReady).front().wParam);
    // This waits for the frame to become a child of the hall but ignores the result, so the frame
    // is returned either way; the first test checks the parent itself.
    WaitUntil([&] { return GetAncestor(frame, GA_PARENT) == hall_.hwnd(); }, kEventMs);
    return frame;
  }

  // The innermost window of the frame: where a key pressed in the page lands.
  static HWND Innermost(HWND frame) {
    // The walk follows the first child at each level only, down to a window with no children.
    HWND deepest = frame;
    while (HWND child = GetWindow(deepest, GW_CHILD)) deepest = child;
    return deepest;
  }

  std::wstring folder_;
  std::wstring exe_;
  StandInHall hall_;
  // Empty until StartHallPage succeeds, so TearDown and the tests can tell whether a process runs.
  std::optional<Process> process_;
  // Extra files a test made; TearDown deletes them whether they exist or not.
  std::vector<std::wstring> cleanup_;
};

TEST_F(GameProcessTest, HallPageAnnouncesItselfLivesInsideTheHallAndEndsWithIt) {
  PageListener pages;
  SetStatHost(pages.Base());
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);

  const std::vector<HallRecord> ready = hall_.Received(kFrameReady);
  ASSERT_EQ(ready.size(), 1u);
  // The single announcement must carry lParam 1.
  EXPECT_EQ(ready[0].lParam, 1) << "the web-game page is a hall page";
  EXPECT_EQ(WindowProcessId(frame), process_->Id());

  const auto info = DescribeWindow(frame);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->parent, hall_.hwnd());
  EXPECT_EQ(info->title, L"Vintro - Caldrevan");
  EXPECT_EQ(info->style & WS_CAPTION, 0);
  EXPECT_EQ(info->style & WS_THICKFRAME, 0);
  EXPECT_NE(info->exStyle & WS_EX_TOOLWINDOW, 0);
  EXPECT_EQ(info->exStyle & WS_EX_APPWINDOW, 0);
  EXPECT_NE(info->exStyle & WS_EX_TOPMOST, 0);
  EXPECT_FALSE(info->visible) << "no page completed, so the frame stays hidden";
  EXPECT_TRUE(WaitUntil([&] { return pages.Gets("/webgame.htm") >= 1; }, kEventMs)) << "the view opened the page";

  // Ending the hall window is the only thing the test does to make the process exit.
  hall_.Destroy();
  EXPECT_TRUE(process_->WaitForExit(2000)) << "a game process ends soon after its hall";
}

TEST_F(GameProcessTest, WithoutAHallWindowNothingIsAnnouncedAndTheProcessEnds) {
  PageListener pages;
  SetStatHost(pages.Base());
  // gone is overwritten inside the block with the handle of a window that is then destroyed.
  HWND gone = hall_.hwnd();
  {
    StandInHall other;  // a handle that once was a window and is no more
    gone = other.hwnd();
  }
  // The handle no longer names a window, so the process has no hall to join.
  ASSERT_FALSE(IsWindow(gone));
  StartHallPage(gone);
  ASSERT_TRUE(process_);
  // With no hall to join, the process must exit on its own within kStartMs.
  EXPECT_TRUE(process_->WaitForExit(kStartMs));
  EXPECT_TRUE(hall_.Received(kFrameReady).empty());
}

TEST_F(GameProcessTest, SwitchKeyPressedInThePageIsPostedToTheHall) {
  PageListener pages;
  SetStatHost(pages.Base());
  SetHotkey(L"AltWndKey", L"0,120");  // F9, no modifiers: a posted key carries none
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  // Keys are posted to the innermost window, where a key typed into the page would arrive.
  const HWND target = Innermost(frame);
  ASSERT_NE(target, frame) << "the view and its control live in the frame";

  // WM_KEYDOWN lParam layout: repeat count 1 in the low word, and the scan code in bits 16–23
  // (0x42 for F8, 0x43 for F9).
  constexpr LPARAM kF8 = 0x00420001;
  constexpr LPARAM kF9 = 0x00430001;
  ASSERT_TRUE(Post(target, WM_KEYDOWN, VK_F8, kF8));
  ASSERT_TRUE(Post(target, WM_KEYDOWN, VK_F9, kF9));
  ASSERT_TRUE(WaitUntil([&] { return !hall_.Received(WM_KEYDOWN).empty(); }, kEventMs));
  const std::vector<HallRecord> keys = hall_.Received(WM_KEYDOWN);
  // F8 was posted first. With F9 as the only switch key, exactly one record must arrive, and the
  // wait ends at the first one.
  ASSERT_EQ(keys.size(), 1u) << "F8 is no hotkey and stays in the game";
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_F9));
  // The hall receives the key with its wParam and lParam unchanged.
  EXPECT_EQ(keys[0].lParam, kF9);

  // The marked copy is the hall's own and is not sent back to it.
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, kMarker));
  // An unmarked F9 follows the marked one to the same thread. Once it has arrived, the marked one
  // has been handled.
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, kF9));
  ASSERT_TRUE(WaitUntil([&] { return hall_.Received(WM_KEYDOWN).size() >= 2; }, kEventMs));
  // Pending posted messages are delivered to the hall before its log is checked.
  PumpMessages();
  for (const HallRecord& r : hall_.Received(WM_KEYDOWN)) EXPECT_NE(r.lParam, kMarker);
}

TEST_F(GameProcessTest, ReloadKeysMessageMakesTheFrameUseTheNewSwitchKey) {
  PageListener pages;
  SetStatHost(pages.Base());
  SetHotkey(L"AltWndKey", L"0,120");  // F9
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);

  // F9 arriving proves the frame has read its keys (it announces itself first).
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, 0x00430001));
  // Waiting for exactly one record also confirms that the first F9 was not forwarded twice.
  ASSERT_TRUE(WaitUntil([&] { return hall_.Received(WM_KEYDOWN).size() == 1; }, kEventMs));

  SetHotkey(L"AltWndKey", L"0,118");  // F7, not yet known to the frame
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F7, 0x00410001));
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, 0x00430001));
  ASSERT_TRUE(WaitUntil([&] { return hall_.Received(WM_KEYDOWN).size() == 2; }, kEventMs));
  // F7 must not have been forwarded: the second record is the F9 posted after it.
  EXPECT_EQ(hall_.Received(WM_KEYDOWN)[1].wParam, static_cast<WPARAM>(VK_F9)) << "keys are read once";

  ASSERT_TRUE(Post(frame, WM_USER + 7, 0, 0));  // WM_GAME_RELOADKEYS
  // After the reload, F9 is posted before F7. If F9 were still the switch key, the third record
  // would be F9 instead of F7.
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, 0x00430001));
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F7, 0x00410001));
  ASSERT_TRUE(WaitUntil([&] { return hall_.Received(WM_KEYDOWN).size() == 3; }, kEventMs));
  EXPECT_EQ(hall_.Received(WM_KEYDOWN)[2].wParam, static_cast<WPARAM>(VK_F7));
}

TEST_F(GameProcessTest, CloseRequestFromTheHallEndsTheProcessAndLeavesTheHall) {
  PageListener pages;
  SetStatHost(pages.Base());
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  // kMarker in lParam makes this close request the hall's own.
  ASSERT_TRUE(Post(frame, WM_SYSCOMMAND, SC_CLOSE, kMarker));
  EXPECT_TRUE(process_->WaitForExit(kEventMs));
  EXPECT_EQ(process_->ExitCode(), std::optional<DWORD>(0));
  EXPECT_TRUE(IsWindow(hall_.hwnd()));
  // After the process exits, the hall still exists but has no child windows left.
  EXPECT_TRUE(DirectChildren(hall_.hwnd()).empty());
}

// One F5 to post: its lParam, and whether it must cause one more request for the page.
struct RefreshCase {
  const wchar_t* bossKey;
  LPARAM lParam;
  bool refreshes;
};

TEST_F(GameProcessTest, F5RefreshesThePageUnlessItIsTheBossKeyAndNotTheMenusMarkedF5) {
  PageListener pages;
  SetStatHost(pages.Base());
  SetHotkey(L"ShortKey", L"0,116");  // the boss key is plain F5
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  // The first request is the initial load; the count starts from 1.
  ASSERT_TRUE(WaitUntil([&] { return pages.Gets("/webgame.htm") == 1; }, kEventMs));

  // A plain F5 (scan code 0x3F) matches the boss key and must not refresh; a marked F5 must
  // refresh.
  const RefreshCase cases[] = {{L"0,116", 0x003F0001, false}, {L"0,116", kMarker, true}};
  // Trace of expected: it starts at 1. The first case adds 0 and its marker adds 1, giving 2; the
  // second adds 1 and its marker adds 1, giving 4.
  int expected = 1;
  for (const RefreshCase& c : cases) {
    ASSERT_TRUE(Post(Innermost(frame), WM_KEYDOWN, VK_F5, c.lParam));
    expected += c.refreshes ? 1 : 0;
    // Either way the next marked F5 shows that this one has been handled.
    ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F5, kMarker));
    ++expected;
    // After waiting for at least the expected count, the equality check below also catches a
    // refresh too many.
    ASSERT_TRUE(WaitUntil([&] { return pages.Gets("/webgame.htm") >= expected; }, kEventMs))
        << "lParam " << c.lParam;
    // One thread handles both keys in order: a refresh by the first came before the marker's.
    EXPECT_EQ(pages.Gets("/webgame.htm"), expected) << "lParam " << c.lParam;
  }
}

// With no ShortKey stored, the same plain F5 that the previous test's boss key swallows must
// refresh, taking the count from 1 to 2.
TEST_F(GameProcessTest, PlainF5RefreshesWhenItIsNoHotkey) {
  PageListener pages;
  SetStatHost(pages.Base());
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return pages.Gets("/webgame.htm") == 1; }, kEventMs));
  ASSERT_TRUE(Post(Innermost(frame), WM_KEYDOWN, VK_F5, 0x003F0001));
  EXPECT_TRUE(WaitUntil([&] { return pages.Gets("/webgame.htm") == 2; }, kEventMs));
}

// ---- Ctrl+D: the favourite dialog ----------------------------------------------------
// Wine's browser control completes no navigation and changes no title, so the page
// title and address are handed to the frame through its test seam, which feeds them
// to the page view as the control would.

class FavouriteTest : public GameProcessTest {
 protected:
  // kNameEdit is the control id of the dialog's name field; kDialogTitle finds the dialog among
  // top-level windows.
  static constexpr int kNameEdit = 1018;
  static constexpr wchar_t kDialogTitle[] = L"添加收藏";

  // The skip comes before the base SetUp, so no folder or process is made when the build lacks the
  // hook. The favourites folder is created if it is missing. title_ carries the process id, so
  // concurrent runs write different shortcuts.
  void SetUp() override {
#ifndef VEREV_TEST_HOOKS
    GTEST_SKIP() << "needs a build with VEREV_TEST_HOOKS";
#endif
    GameProcessTest::SetUp();
    wchar_t path[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_FAVORITES, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
    favorites_ = path;
    SHCreateDirectoryExW(nullptr, favorites_.c_str(), nullptr);
    title_ = L"Caldrevan 第一服 " + std::to_wstring(GetCurrentProcessId());
  }

  // Calling this registers the shortcut for deletion at teardown, even before the file is written.
  std::wstring Favourite(const std::wstring& name) {
    const std::wstring path = favorites_ + L"\\" + name + L".url";
    cleanup_.push_back(path);
    return path;
  }

  // The frame of a hall page whose page has "loaded" with this title and address.
  HWND FrameWithPage(const std::wstring& address) {
    // The listener is held by the fixture so that it outlives the frame for the whole test.
    pages_ = std::make_unique<PageListener>();
    SetStatHost(pages_->Base());
    const HWND frame = StartAndWaitForFrame();
    if (frame) LoadPage(frame, address);
    return frame;
  }
  // The frame takes "title\naddress" through WM_COPYDATA with the seam's tag and answers TRUE when
  // it has taken it. An EXPECT is used, so a refusal does not stop the caller.
  void LoadPage(HWND frame, const std::wstring& address) {
    const std::optional<LRESULT> taken =
        SendCopyData(frame, {.tag = game::test_seam::kCopyDataPageLoaded, .text = title_ + L"\n" + address});
    EXPECT_EQ(taken, std::optional<LRESULT>(TRUE));
  }

  // Ctrl+D as the page's window receives it; the dialog it opens.
  HWND PressCtrlD(HWND frame) {
    // Character 4 is what Ctrl+D produces as WM_CHAR; the lParam has repeat count 1 and the D
    // key's scan code. The dialog is awaited as a visible top-level window of the game process.
    EXPECT_TRUE(Post(Innermost(frame), WM_CHAR, 4, 0x00200001));
    return WaitForTopWindow({.title = kDialogTitle, .processId = process_->Id(), .visibleOnly = true}, kEventMs);
  }
  static void Save(HWND dialog) {
    // A failed ASSERT here only returns from Save; the calling test goes on.
    ASSERT_TRUE(ClickById(dialog, IDOK));
  }

  static std::string Bytes(const std::wstring& path) {
    std::string bytes;
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // An unopenable file gives a text that can never equal a shortcut, so comparisons fail with a
    // readable value.
    if (file == INVALID_HANDLE_VALUE) return "(missing)";
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
  }
  // These are the exact bytes of the shortcut, with CRLF line ends; the address appears both as
  // BASEURL and as URL.
  static std::string Expected(const std::string& address) {
    return "[DEFAULT]\r\nBASEURL=" + address +
           "\r\n[{000214A0-0000-0000-C000-000000000046}]\r\n=19,2\r\n[InternetShortcut]\r\nURL=" + address +
           "\r\nIDList=\r\n";
  }

  std::unique_ptr<PageListener> pages_;
  std::wstring favorites_;
  std::wstring title_;
};

TEST_F(FavouriteTest, CtrlDProposesThePageTitleAndSaveWritesTheShortcutThenReplacesIt) {
  const HWND frame = FrameWithPage(L"http://127.0.0.1:9/games/ef/play.htm?server=12");
  ASSERT_NE(frame, nullptr);
  HWND dialog = PressCtrlD(frame);
  ASSERT_NE(dialog, nullptr) << "Ctrl+D opened no favourite dialog";
  EXPECT_EQ(WindowText(ChildById(dialog, kNameEdit)), title_);
  if (const char* holdFor = std::getenv("VEREV_FAVOURITE_HOLD_MS"))  // time for a screenshot
    WaitUntil([] { return false; }, static_cast<DWORD>(std::atoi(holdFor)));
  Save(dialog);
  ASSERT_TRUE(WaitForWindowGone(dialog, kEventMs));
  // The shortcut is named after the proposed title with ".url" in the favourites folder.
  const std::wstring file = Favourite(title_);
  EXPECT_EQ(Bytes(file), Expected("http://127.0.0.1:9/games/ef/play.htm?server=12"));

  // Another page saved under the same name replaces the file.
  LoadPage(frame, L"http://127.0.0.1:9/games/ef/play.htm?server=31");
  dialog = PressCtrlD(frame);
  ASSERT_NE(dialog, nullptr);
  Save(dialog);
  ASSERT_TRUE(WaitForWindowGone(dialog, kEventMs));
  EXPECT_EQ(Bytes(file), Expected("http://127.0.0.1:9/games/ef/play.htm?server=31"));
}

TEST_F(FavouriteTest, CancelWritesNothing) {
  const HWND frame = FrameWithPage(L"http://127.0.0.1:9/games/ef/play.htm");
  ASSERT_NE(frame, nullptr);
  const HWND dialog = PressCtrlD(frame);
  ASSERT_NE(dialog, nullptr);
  const std::wstring file = Favourite(title_);
  // Removing any leftover file first means that a file found later was written after this point.
  DeleteFileW(file.c_str());
  ASSERT_TRUE(ClickById(dialog, IDCANCEL));
  ASSERT_TRUE(WaitForWindowGone(dialog, kEventMs));
  // A fixed 300 ms pause gives any late write time to happen before the check.
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(FavouriteTest, RefusedNamesWriteNothingAndSaySoWhileTheDialogStaysOpen) {
  const HWND frame = FrameWithPage(L"http://127.0.0.1:9/games/ef/play.htm");
  ASSERT_NE(frame, nullptr);
  const HWND dialog = PressCtrlD(frame);
  ASSERT_NE(dialog, nullptr);
  const std::wstring tag = std::to_wstring(GetCurrentProcessId());
  struct Case {
    std::wstring name;
    std::wstring written;  // where a careless save would have put it
    std::wstring says;
  };
  const Case cases[] = {
      {L"..\\climb" + tag, favorites_ + L"\\..\\climb" + tag + L".url", L"不能包含"},
      {L"sub\\x" + tag, favorites_ + L"\\sub\\x" + tag + L".url", L"不能包含"},
      {L"a" + tag + L":b", favorites_ + L"\\a" + tag, L"不能包含"},  // a file "a…" with a stream "b.url"
      {L"  ", favorites_ + L"\\  .url", L"请输入收藏名称"},
  };
  for (const Case& c : cases) {
    cleanup_.push_back(c.written);
    // WM_SETTEXT replaces whatever name the dialog proposed.
    ASSERT_TRUE(Send(ChildById(dialog, kNameEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.name.c_str())));
    Save(dialog);
    HWND box = nullptr;
    // The message box is the process's visible top-level window with this caption; when several
    // match, the last one found is taken.
    ASSERT_TRUE(WaitUntil(
        [&] {
          for (HWND h : FindTopWindows({.title = L"Vintro - Caldrevan", .processId = process_->Id(), .visibleOnly = true}))
            box = h;
          return box != nullptr;
        },
        kEventMs))
        << "no message for " << std::string(c.name.begin(), c.name.end());
    EXPECT_NE(WindowText(ChildById(box, 0xFFFF)).find(c.says), std::wstring::npos)
        << std::string(c.name.begin(), c.name.end());
    // Button 5000 is the first button of the message box.
    ASSERT_TRUE(ClickById(box, 5000));
    ASSERT_TRUE(WaitForWindowGone(box, kEventMs));
    EXPECT_TRUE(IsWindow(dialog)) << "the player may type another name";
    // Each case checks the very path a save that took the name as given would have written.
    EXPECT_EQ(GetFileAttributesW(c.written.c_str()), INVALID_FILE_ATTRIBUTES);
  }
  // The dialog is still open after all cases, so it is cancelled here.
  ASSERT_TRUE(ClickById(dialog, IDCANCEL));
}

class EnterGameTest : public GameProcessTest {
 protected:
  // Puts the stand-in client at `path`; returns the file it writes when started.
  std::wstring PlaceClient(const std::wstring& path) {
    // Missing folders are created; they are not removed at teardown.
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    EXPECT_TRUE(CopyFileW(BesideThisExe(L"fake_game_client.exe").c_str(), path.c_str(), FALSE)) << GetLastError();
    // Any earlier marker is deleted, so only a client started in this test can create it. The
    // client and the marker are both registered for cleanup.
    const std::wstring started = path + L".started";
    DeleteFileW(started.c_str());
    cleanup_.push_back(path);
    cleanup_.push_back(started);
    return started;
  }
  // The process id makes each run's key and file names distinct.
  std::wstring Key(const wchar_t* stem) const { return stem + std::to_wstring(GetCurrentProcessId()); }
  // The lookup uses process id 0 when no process has been started.
  HWND OfferPrompt() const {
    return FindTopWindow({.title = L"VintroParvex游戏大厅", .processId = process_ ? process_->Id() : 0});
  }
};

TEST_F(EnterGameTest, InstalledClientNamedByThePageStarts) {
  const std::wstring key = Key(L"verevclient");
  std::wstring file = key;
  file[0] = L'V';  // the first letter of a key is made upper case
  const std::wstring started = PlaceClient(MachineAppData() + L"\\Vintro\\GameLogin\\" + file + L".exe");
  SetStatHost(L"app://entergame|" + key + L"|http://127.0.0.1:1");
  ASSERT_NE(StartAndWaitForFrame(), nullptr);
  EXPECT_TRUE(WaitUntil([&] { return FileExists(started); }, kEventMs)) << "the client did not start";
  // A client that was found and started must not lead to an offer.
  EXPECT_EQ(OfferPrompt(), nullptr);
}

TEST_F(EnterGameTest, UnsafeKeyStartsNothingAndOffersNothing) {
  // Without the check "..\<name>" would name a program one folder above the
  // installation folder; one is waiting there.
  const std::wstring name = Key(L"Verevvictim");
  // This places the program one folder above GameLogin, where "..\\<name>" resolved from GameLogin
  // would point.
  const std::wstring started = PlaceClient(MachineAppData() + L"\\Vintro\\" + name + L".exe");
  SetStatHost(L"app://entergame|..\\" + name + L"|http://127.0.0.1:1");
  SetHotkey(L"AltWndKey", L"0,120");  // F9
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  // The page is opened right after the announcement, on the frame's thread: once a
  // switch key posted now has reached the hall, the command has been handled.
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F9, 0x00430001));
  ASSERT_TRUE(WaitUntil([&] { return !hall_.Received(WM_KEYDOWN).empty(); }, kEventMs));
  // A client started then is still running or has written its file.
  EXPECT_TRUE(driver::ChildProcesses(process_->Id()).empty()) << "a program was started";
  EXPECT_FALSE(FileExists(started));
  EXPECT_EQ(OfferPrompt(), nullptr);
  // The refused command leaves the game process running.
  EXPECT_TRUE(process_->Running());
}

TEST_F(EnterGameTest, MissingClientIsOfferedForDownloadAndCancelOpensTheDownloadPage) {
  const std::wstring browserLog = driver::BrowserLogPath();
  // The browser opener logs each address it receives to this file.
  ASSERT_FALSE(browserLog.empty()) << "VEREV_XDG_LOG is not set: run under run_e2e.sh";
  const std::wstring key = Key(L"verevmissing");
  // Each key gets its own page address, so only this run's opening is counted.
  const std::string page = "http://127.0.0.1:1/client/" + std::string(key.begin(), key.end());
  SetStatHost(L"app://entergame|" + key + L"|" + std::wstring(page.begin(), page.end()));
  const HWND frame = StartAndWaitForFrame();
  ASSERT_NE(frame, nullptr);
  HWND prompt = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (prompt = OfferPrompt()) != nullptr; }, kEventMs));
  // The skinned box paints its text; its buttons are 5000 (OK) and 5001 (Cancel).
  EXPECT_EQ(ClassName(prompt), L"#32770");
  EXPECT_EQ(GetWindow(prompt, GW_OWNER), hall_.hwnd()) << "the offer belongs to the hall";
  ASSERT_NE(ChildById(prompt, 5000), nullptr);
  EXPECT_NE(ChildById(prompt, 5001), nullptr) << "OK and Cancel are offered";
  // OK leads to the client download, which opens no browser.
  ASSERT_TRUE(Post(prompt, WM_COMMAND, MAKEWPARAM(5000, BN_CLICKED), 0));
  EXPECT_TRUE(WaitForWindowGone(prompt, kEventMs));
  EXPECT_TRUE(process_->Running());

  // A refresh asks again; Cancel opens the download page in the browser. Once that
  // one has arrived, an address opened on OK before it would have arrived too.
  ASSERT_TRUE(Post(frame, WM_KEYDOWN, VK_F5, kMarker));
  ASSERT_TRUE(WaitUntil([&] { return (prompt = OfferPrompt()) != nullptr; }, kEventMs)) << "no second offer";
  ASSERT_TRUE(Post(prompt, WM_COMMAND, MAKEWPARAM(5001, BN_CLICKED), 0));
  EXPECT_TRUE(WaitForWindowGone(prompt, kEventMs));
  EXPECT_TRUE(WaitUntil([&] { return Occurrences(driver::ReadFileBytes(browserLog).value_or(""), page) > 0; }, kEventMs))
      << "Cancel opened no download page; the browser saw: " << driver::ReadFileBytes(browserLog).value_or("");
  // Exactly one opening is allowed: OK must not have opened the page as well.
  EXPECT_EQ(Occurrences(driver::ReadFileBytes(browserLog).value_or(""), page), 1) << "OK opened the browser as well";
}

TEST_F(EnterGameTest, AcceptedOfferDownloadsTheClientOverTheHallAndStartsIt) {
  const std::optional<ControlClient> control = ControlClient::FromEnvironment();
  if (!control) GTEST_SKIP() << "VEREV_SERVER_PORT is not set: no platform server in this run";
  const std::wstring key = Key(L"verevoffered");
  std::wstring name = key;
  name[0] = L'V';
  const std::wstring clientPath = L"/download/" + name + L".exe";
  // The config rule answers with an UpdAddr that points at the client's path on the same server.
  ASSERT_TRUE(control->SetRule(L"/update/Config" + name + L".htm", L"body",
                               {{L"text", L"[VerKey]\r\nUpdAddr=" + control->BaseUrl() + clientPath + L"\r\n"}}));
  // The client is served over 1000 ms in 8192-byte chunks, so the download dialog is up long
  // enough to be found.
  ASSERT_TRUE(control->SetRule(clientPath, L"slow", {{L"file", BesideThisExe(L"fake_game_client.exe")},
                                                     {L"total_ms", L"1000"}, {L"chunk", L"8192"}}));
  // UpdateHost points the update lookups at the control server.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Platform", L"UpdateHost", control->BaseUrl().c_str(),
                                         (folder_ + L"\\platform.ini").c_str()));
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  // The downloaded client is expected in the temporary folder; it writes this marker when it
  // starts.
  const std::wstring started = std::wstring(temp) + name + L".exe.started";
  DeleteFileW(started.c_str());
  cleanup_.push_back(started);
  cleanup_.push_back(std::wstring(temp) + name + L".exe");

  SetStatHost(L"app://entergame|" + key + L"|http://127.0.0.1:1");
  ASSERT_NE(StartAndWaitForFrame(), nullptr);
  HWND prompt = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (prompt = OfferPrompt()) != nullptr; }, kEventMs));
  ASSERT_TRUE(Post(prompt, WM_COMMAND, MAKEWPARAM(5000, BN_CLICKED), 0));
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND h : FindTopWindows({.processId = process_->Id(), .visibleOnly = true}))
      if (ChildById(h, 1025)) dialog = h;  // the download's progress bar
    return dialog != nullptr;
  }, kEventMs)) << "no download dialog after OK";
  EXPECT_EQ(GetWindow(dialog, GW_OWNER), hall_.hwnd()) << "the download belongs to the hall";
  // The 10 s allowance covers the 1000 ms transfer with room to spare.
  EXPECT_TRUE(WaitUntil([&] { return WindowText(dialog) == L"下载完成"; }, 10000));
  EXPECT_TRUE(WaitUntil([&] { return FileExists(started); }, kEventMs)) << "the downloaded client did not start";
  // The finished dialog stays open until OK is clicked.
  ASSERT_TRUE(ClickById(dialog, IDOK));
  EXPECT_TRUE(WaitForWindowGone(dialog, kEventMs));
  EXPECT_TRUE(process_->Running());
}

}  // namespace
}  // namespace verev::driver
