/*
 * Runs the real modal message box on the test thread while a helper thread finds it by dialog
 * class and caption. The helper acts on it through posted messages and closes it if the action
 * leaves it open. The tests check each button's and each closing path's result, and that Enter and
 * Esc keep it open. They compare the measured size and button places with the layout functions,
 * and check the hidden label, the window region's cut corners and the disabling of the owner.
 */
#include "skin/skin_message_box_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "base/wide_win.h"
#include "skin/skin_message_box.h"
#include "skin/skin_image_win.h"

namespace verev::skin {
namespace {

using namespace std::chrono_literals;

HWND WaitForBox(std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // The box is found by the standard dialog class and kPromptCaption, so only one such box may
    // be open at a time. It must also be visible, because the window exists before it is shown.
    HWND box = ::FindWindowW(L"#32770", kPromptCaption);
    if (box && ::IsWindowVisible(box)) return box;
    std::this_thread::sleep_for(10ms);
  }
  return nullptr;
}

// Shows a box on this thread; `act` runs on a helper thread once it is visible.
// If the box never shows, or `act` leaves it open, the helper closes it after a
// while so that a failing test cannot hang the run.
int RunBox(const wchar_t* text, UINT type, const std::function<void(HWND)>& act,
           HWND owner = nullptr) {
  // finished is set once SkinMessageBox returns, and the helper waits up to 5 seconds for it.
  std::atomic<bool> finished{false};
  std::thread helper([&] {
    HWND box = WaitForBox();
    // If no box appears within the wait, act never runs.
    if (!box) return;
    act(box);
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!finished && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    // A still-open box gets a posted button 1 click, so the modal loop ends and the test fails on
    // its result instead of hanging.
    if (!finished && ::IsWindow(box)) ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(kMsgButton1, BN_CLICKED), 0);
  });
  // The box runs its modal loop on this thread; the helper only posts messages to it.
  const int result = SkinMessageBox(owner, text, kPromptCaption, type);
  finished = true;
  // Joining before returning keeps finished and the captured locals alive while the helper still
  // uses them.
  helper.join();
  return result;
}

void Click(HWND box, int id) {
  HWND button = ::GetDlgItem(box, id);
  // ASSERT_NE in a void helper records the failure and returns from Click only, not from the test.
  ASSERT_NE(button, nullptr) << "no control " << id;
  ::PostMessageW(button, BM_CLICK, 0, 0);
}

TEST(SkinMessageBox, EachButtonAndEachWayOfClosingGivesItsResult) {
  enum Action { kButton1, kButton2, kTitleClose, kWmClose };
  struct Case {
    UINT type;
    Action action;
    int expected;
  };
  const Case cases[] = {
      {0, kButton1, 1},    {1, kButton1, 1},    {1, kButton2, 2},    {4, kButton1, 6},
      {4, kButton2, 7},    {0, kTitleClose, 2}, {1, kTitleClose, 2}, {4, kTitleClose, 2},
      {0, kWmClose, 2},    {4, kWmClose, 2},
  };
  for (const Case& c : cases) {
    const int result = RunBox(L"确定要退出吗？", c.type, [&](HWND box) {
      switch (c.action) {
        case kButton1: Click(box, kMsgButton1); break;
        case kButton2: Click(box, kMsgButton2); break;
        case kTitleClose: Click(box, 50000); break;
        case kWmClose: ::PostMessageW(box, WM_CLOSE, 0, 0); break;
      }
    });
    // Every way of closing without a button answers 2, even for the OK-only and yes/no types.
    EXPECT_EQ(result, c.expected) << "type " << c.type << " action " << c.action;
  }
}

TEST(SkinMessageBox, EnterAndEscLeaveItOpen) {
  std::atomic<bool> openAfterKeys{false};
  const int result = RunBox(L"清除缓存完成", 1, [&](HWND box) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(box, nullptr), &info);
    // Keys go to the focused control when there is one, since that is where the box would receive
    // them.
    HWND target = info.hwndFocus ? info.hwndFocus : box;
    for (WPARAM key : {VK_RETURN, VK_ESCAPE, VK_RETURN}) {
      ::PostMessageW(target, WM_KEYDOWN, key, 1);
      ::PostMessageW(target, WM_KEYUP, key, 0xC0000001);
    }
    // The pause lets the posted keys be processed before the box is checked.
    std::this_thread::sleep_for(300ms);
    openAfterKeys = ::IsWindow(box) && ::IsWindowVisible(box);
    Click(box, kMsgButton2);
  });
  EXPECT_TRUE(openAfterKeys);
  EXPECT_EQ(result, 2);  // the cancel button's answer, not one from a key
}

// Filled on the helper thread and read only after RunBox has joined it.
struct Measured {
  SIZE window{};
  SIZE text{};
  SIZE button{};
  RECT client{};
  RECT btn1{}, btn2{};
  bool hasBtn2 = false;
  bool cornersCut = false;
  bool centreKept = false;
};

RECT ChildRect(HWND box, int id) {
  RECT r{};
  HWND child = ::GetDlgItem(box, id);
  if (!child) return r;
  ::GetWindowRect(child, &r);
  ::MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

Measured MeasureBox(const wchar_t* text, UINT type) {
  Measured m;
  RunBox(text, type, [&](HWND box) {
    RECT r{};
    ::GetWindowRect(box, &r);
    m.window = {r.right - r.left, r.bottom - r.top};
    ::GetClientRect(box, &m.client);
    HFONT font = reinterpret_cast<HFONT>(::SendMessageW(box, WM_GETFONT, 0, 0));
    // The text is measured like MeasureText, with DT_CALCRECT in the dialog's font, independently
    // of the box.
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font);
    RECT t{};
    ::DrawTextW(dc, text, -1, &t, DT_CALCRECT);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    m.text = {t.right - t.left, t.bottom - t.top};
    m.btn1 = ChildRect(box, kMsgButton1);
    m.hasBtn2 = ::GetDlgItem(box, kMsgButton2) != nullptr;
    if (m.hasBtn2) m.btn2 = ChildRect(box, kMsgButton2);
    m.button = {m.btn1.right - m.btn1.left, m.btn1.bottom - m.btn1.top};
    HRGN rgn = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn gives ERROR when the window has no region; both flags then stay false.
    if (::GetWindowRgn(box, rgn) != ERROR) {
      const int w = m.window.cx, h = m.window.cy;
      // Both top corners must be cut, while the centre and points 5 pixels in from each top corner
      // must stay.
      m.cornersCut = !::PtInRegion(rgn, 0, 0) && !::PtInRegion(rgn, w - 1, 0);
      m.centreKept = ::PtInRegion(rgn, w / 2, h / 2) && ::PtInRegion(rgn, 5, 5) &&
                     ::PtInRegion(rgn, w - 6, 5);
    }
    ::DeleteObject(rgn);
    // The box is closed only after everything has been read from it.
    Click(box, kMsgButton1);
  });
  return m;
}

TEST(SkinMessageBox, SizeFollowsTheTextForOneAndThreeLines) {
  for (const wchar_t* text : {L"当前已是最新版本", L"第一行\n第二行比较长一些的文字内容\n第三行"}) {
    const Measured m = MeasureBox(text, 0);
    const int lines = CountMessageLines(AsU16(text));
    EXPECT_EQ(m.button.cx, 57);
    EXPECT_EQ(m.button.cy, 23);
    // The expected size is rebuilt from the separately measured text with the 57 x 23 button size,
    // so this checks the box sizes itself through MessageBoxSize.
    const Size expected = MessageBoxSize(m.text.cx, m.text.cy, 57, 23, lines);
    EXPECT_EQ(m.window.cx, expected.w) << "lines " << lines;
    EXPECT_EQ(m.window.cy, expected.h) << "lines " << lines;
    // No frame left: the client area is the whole window.
    EXPECT_EQ(m.client.right, m.window.cx);
    EXPECT_EQ(m.client.bottom, m.window.cy);
  }
}

TEST(SkinMessageBox, WideTextWidensTheBox) {
  // Mostly Latin text, so that it is wide whatever CJK fonts the machine has.
  const wchar_t* text = L"Vintro - Caldrevan: 版本检查失败 (update server 127.0.0.1 did not answer)";
  const Measured m = MeasureBox(text, 0);
  // The text must exceed 2 * 57 + 60 = 174 to reach the text-plus-60 branch.
  ASSERT_GT(m.text.cx, 174);
  EXPECT_EQ(m.window.cx, m.text.cx + 60);
}

TEST(SkinMessageBox, ButtonsSitSymmetricallyAboveTheBottom) {
  const Measured yesNo = MeasureBox(L"是否下载游戏大厅客户端？", 4);
  ASSERT_TRUE(yesNo.hasBtn2);
  const int cw = yesNo.client.right, ch = yesNo.client.bottom;
  // The same placement as MessageBoxButtons, read back from the live buttons: 10 pixels either
  // side of the centre and 30 pixels above the bottom.
  EXPECT_EQ(yesNo.btn1.left, cw / 2 - 10 - 57);
  EXPECT_EQ(yesNo.btn2.left, cw / 2 + 10);
  EXPECT_EQ(yesNo.btn2.left - yesNo.btn1.right, 20);
  EXPECT_EQ(yesNo.btn1.bottom, ch - 30);
  EXPECT_EQ(yesNo.btn2.top, yesNo.btn1.top);

  const Measured ok = MeasureBox(L"清除完成", 0);
  EXPECT_FALSE(ok.hasBtn2);
  // The single button is centred with the remainder rounded down.
  EXPECT_EQ(ok.btn1.left, (ok.client.right - 57) / 2);
  EXPECT_EQ(ok.btn1.bottom, ok.client.bottom - 30);
}

TEST(SkinMessageBox, AHiddenLabelCarriesTheTextForReaders) {
  const wchar_t* text = L"账号 player7 已在 12服 登录，同一账号不能在一服重复登录";
  std::wstring read = L"(nothing)";
  bool visible = true;
  RunBox(text, 0, [&](HWND box) {
    HWND label = ::GetDlgItem(box, kMessageTextId);
    if (label) {
      wchar_t buffer[256] = {};
      ::GetWindowTextW(label, buffer, 256);
      read = buffer;
      // The label is created without WS_VISIBLE, so it must read as hidden.
      visible = ::IsWindowVisible(label) != FALSE;
    }
    Click(box, kMsgButton1);
  });
  EXPECT_EQ(read, text);
  EXPECT_FALSE(visible) << "the text is painted by the box; the label must not draw over it";
}

TEST(SkinMessageBox, RegionHasCutCorners) {
  const Measured m = MeasureBox(L"区域测试", 1);
  EXPECT_TRUE(m.cornersCut);
  EXPECT_TRUE(m.centreKept);
}

TEST(SkinMessageBox, OwnerIsDisabledWhileShownAndEnabledAfter) {
  // A top-level STATIC is used as the owner, so that its enabled state can be watched during the
  // modal run.
  HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                                 300, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(owner, nullptr);
  std::atomic<bool> ownerEnabledDuring{true};
  // Atomics, because these values are written on the helper thread and read on the test thread.
  std::atomic<HWND> boxOwner{nullptr};
  const int result = RunBox(L"owner test", 0, [&](HWND box) {
    ownerEnabledDuring = ::IsWindowEnabled(owner) != FALSE;
    boxOwner = ::GetWindow(box, GW_OWNER);
    Click(box, kMsgButton1);
  }, owner);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(ownerEnabledDuring);
  EXPECT_EQ(boxOwner.load(), owner);
  // The owner must be enabled again once the modal run has ended.
  EXPECT_TRUE(::IsWindowEnabled(owner));
  ::DestroyWindow(owner);
}

}  // namespace
}  // namespace verev::skin
