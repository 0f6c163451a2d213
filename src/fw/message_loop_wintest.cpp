// The message loop: modeless dialogs inside it, the PreTranslateMessage step and
// exceptions carried out of window procedures.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>
#include <string>
#include <vector>

#include "fw/message_loop_win.h"
#include "fw/control_win.h"
#include "fw/dialog_win.h"
#include "fw/fw_testing_win.h"

namespace verev::fw {
namespace {

using testing::kButtonId;
using testing::kEditId;
using testing::OwnerWindow;
using testing::PumpPending;
using testing::PumpUntil;
using testing::RecordedMessage;
using testing::SimpleTemplate;
using testing::BoundDialog;
using testing::RecordingControl;
using testing::TextOf;

TEST(DialogModeless, CreateBindsTheObjectAndDestroyUnbindsIt) {
  OwnerWindow owner;
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(owner.get()));
  HWND h = dlg.hwnd();
  EXPECT_TRUE(::IsWindow(h));
  EXPECT_EQ(&dlg, Window::FromHandle(h));
  EXPECT_EQ(owner.get(), ::GetWindow(h, GW_OWNER));
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));  // modeless: the owner stays usable
  EXPECT_EQ(1, dlg.exchangeCount);
  EXPECT_EQ(dlg.Item(kEditId), dlg.edit.hwnd());
  EXPECT_EQ(1, dlg.edit.subclassedCalls);
  EXPECT_FALSE(dlg.Create(owner.get()));  // one window per object

  dlg.DestroyWindow();
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(nullptr, dlg.hwnd());
  EXPECT_EQ(nullptr, Window::FromHandle(h));
  // The object can make a new window afterwards.
  ASSERT_TRUE(dlg.Create(owner.get()));
  EXPECT_NE(nullptr, dlg.hwnd());
}

TEST(DialogModeless, EnterRunsOnOKWhichHidesTheDialog) {
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  ASSERT_TRUE(::IsWindowVisible(dlg.hwnd()));
  ::PostMessageW(dlg.edit.hwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  EXPECT_TRUE(PumpUntil([&] { return dlg.okCount == 1; }));
  EXPECT_FALSE(::IsWindowVisible(dlg.hwnd()));
  EXPECT_TRUE(::IsWindow(dlg.hwnd()));
  EXPECT_EQ(IDOK, dlg.result());
}

TEST(DialogModeless, PostEndDialogFromAThreadHidesIt) {
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  std::thread([&dlg] { dlg.PostEndDialog(12); }).join();
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(dlg.hwnd()); }));
  EXPECT_EQ(12, dlg.result());
}

TEST(PreTranslate, DialogSeesChildMessagesBeforeDispatchAndCanSwallowThem) {
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  dlg.swallowKey = 'x';
  ASSERT_TRUE(dlg.Create(nullptr));
  HWND edit = dlg.edit.hwnd();
  ::PostMessageW(edit, WM_CHAR, 'x', 1);
  ::PostMessageW(edit, WM_CHAR, 'y', 1);
  PumpPending();
  const std::vector<RecordedMessage> expected = {{edit, WM_CHAR, 'x'}, {edit, WM_CHAR, 'y'}};
  std::vector<RecordedMessage> chars;
  for (const auto& m : dlg.preTranslated)
    if (m.msg == WM_CHAR) chars.push_back(m);
  EXPECT_EQ(expected, chars);
  EXPECT_EQ(L"y", TextOf(edit));  // the swallowed character never reached the edit
}

TEST(PreTranslate, AsksInnermostFirstAndStopsAtTheFirstThatSwallows) {
  std::vector<std::string> order;
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  dlg.order = &order;
  ASSERT_TRUE(dlg.Create(nullptr));
  dlg.edit.swallowInPreTranslate = WM_CHAR;
  ::PostMessageW(dlg.edit.hwnd(), WM_CHAR, 'a', 1);
  PumpPending();
  EXPECT_EQ(std::vector<UINT>{WM_CHAR}, dlg.edit.preTranslated);
  EXPECT_TRUE(order.empty());  // the control swallowed it: the dialog was not asked
  EXPECT_EQ(L"", TextOf(dlg.edit.hwnd()));

  dlg.edit.swallowInPreTranslate = 0;
  ::PostMessageW(dlg.edit.hwnd(), WM_CHAR, 'b', 1);
  PumpPending();
  EXPECT_EQ(std::vector<std::string>{"dialog"}, order);
  EXPECT_EQ(L"b", TextOf(dlg.edit.hwnd()));
}

// The owner of a popup dialog is asked after the dialog (GetParent of a popup
// is its owner), so an owning dialog sees what its owned dialog let through.
TEST(PreTranslate, OwnerDialogIsAskedAfterTheOwnedDialog) {
  std::vector<std::string> order;
  BoundDialog outer(SimpleTemplate(WS_VISIBLE));
  outer.name = "outer";
  outer.order = &order;
  ASSERT_TRUE(outer.Create(nullptr));
  BoundDialog inner(SimpleTemplate(WS_VISIBLE));
  inner.name = "inner";
  inner.order = &order;
  ASSERT_TRUE(inner.Create(outer.hwnd()));
  // Not input, so the dialog handling of the inner dialog lets it through.
  ::PostMessageW(inner.edit.hwnd(), WM_APP + 5, 0, 0);
  PumpPending();
  EXPECT_EQ((std::vector<std::string>{"inner", "outer"}), order);
  EXPECT_EQ(std::vector<UINT>{WM_APP + 5}, inner.edit.preTranslated);

  // Input to the inner dialog's tree is consumed by its dialog handling.
  order.clear();
  ::PostMessageW(inner.edit.hwnd(), WM_CHAR, 'k', 1);
  PumpPending();
  EXPECT_EQ(std::vector<std::string>{"inner"}, order);
  EXPECT_EQ(L"k", TextOf(inner.edit.hwnd()));
}

TEST(PreTranslate, MessagesOfForeignWindowsAreLeftAlone) {
  OwnerWindow plain;
  MSG msg{plain.get(), WM_CHAR, 'z', 1, 0, {}};
  EXPECT_FALSE(MessageLoop::PreTranslate(msg));
}

TEST(MessageLoopRun, RethrowsAnExceptionFromAWindowProcedureAfterLeavingIt) {
  struct Throwing : Dialog {
    using Dialog::Dialog;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg == WM_APP) throw std::logic_error("handler");
      return Dialog::OnMessage(msg, wp, lp, result);
    }
  } dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  ::PostMessageW(dlg.hwnd(), WM_APP, 0, 0);
  EXPECT_THROW(MessageLoop::Run(), std::logic_error);
  EXPECT_FALSE(HasPendingException());
  EXPECT_TRUE(::IsWindow(dlg.hwnd()));  // the window itself survives
}

TEST(MessageLoopRun, ReturnsTheQuitCode) {
  ::PostQuitMessage(5);
  EXPECT_EQ(5, MessageLoop::Run());
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

INT_PTR CALLBACK RecordCancelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM) {
  if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 1);
  return FALSE;
}

// A dialog without a framework object (as a message dialog of a hosted page).
HWND PlainDialog(HWND owner) {
  static const std::vector<std::uint8_t> tmpl = testing::SimpleTemplate(WS_VISIBLE);
  return ::CreateDialogIndirectParamW(::GetModuleHandleW(nullptr),
                                      reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()), owner,
                                      &RecordCancelProc, 0);
}

TEST(PreTranslate, PlainDialogOfThisThreadGetsItsKeyHandling) {
  HWND dlg = PlainDialog(nullptr);
  ASSERT_NE(nullptr, dlg);
  MSG msg{::GetDlgItem(dlg, testing::kEditId), WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
  EXPECT_TRUE(MessageLoop::PreTranslate(msg));
  PumpPending();
  EXPECT_EQ(1, ::GetWindowLongPtrW(dlg, GWLP_USERDATA));
  ::DestroyWindow(dlg);
}

// A window of ours inside a dialog of another thread (as a game frame placed in
// the hall of another process) must not drive that dialog: Esc would cancel it.
TEST(PreTranslate, DialogOfAnotherThreadIsNotDrivenByOurKeys) {
  HWND foreign = nullptr;
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    foreign = PlainDialog(nullptr);
    ::SetEvent(ready);
    while (::MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG m;
      while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
    }
    ::DestroyWindow(foreign);
  });
  ::WaitForSingleObject(ready, 5000);
  ASSERT_NE(nullptr, foreign);
  HWND child = ::CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, foreign,
                                 nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, child);
  MSG msg{child, WM_KEYDOWN, VK_ESCAPE, 0x00010001, 0, {}};
  EXPECT_FALSE(MessageLoop::PreTranslate(msg));
  ::DestroyWindow(child);
  ::Sleep(50);
  EXPECT_EQ(0, ::GetWindowLongPtrW(foreign, GWLP_USERDATA));
  ::SetEvent(done);
  other.join();
  ::CloseHandle(ready);
  ::CloseHandle(done);
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

TEST(PreTranslate, ExceptionIsParkedTheMessageSwallowedAndTheLoopRethrows) {
  struct Throwing : BoundDialog {
    using BoundDialog::BoundDialog;
    bool PreTranslateMessage(MSG& msg) override {
      if (msg.message == WM_CHAR) throw std::runtime_error("pretranslate");
      return BoundDialog::PreTranslateMessage(msg);
    }
  } dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  MSG msg{dlg.edit.hwnd(), WM_CHAR, 'w', 1, 0, {}};
  EXPECT_TRUE(MessageLoop::PreTranslate(msg));
  EXPECT_TRUE(HasPendingException());
  EXPECT_THROW(RethrowPendingException(), std::runtime_error);
  EXPECT_FALSE(HasPendingException());
  EXPECT_EQ(L"", TextOf(dlg.edit.hwnd()));
}

TEST(DialogModeless, DestroyingTheObjectDestroysItsWindow) {
  HWND h = nullptr;
  {
    BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
    ASSERT_TRUE(dlg.Create(nullptr));
    h = dlg.hwnd();
    ASSERT_TRUE(::IsWindow(h));
  }
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(nullptr, Window::FromHandle(h));
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// A dialog that declines a key without asking its base wants it dispatched
// as it is: Enter then reaches the edit control instead of becoming OK.
TEST(PreTranslate, DialogDecliningWithoutItsBaseGetsNoDialogKeyHandling) {
  struct PassEnter : BoundDialog {
    using BoundDialog::BoundDialog;
    bool PreTranslateMessage(MSG& msg) override {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return false;
      return BoundDialog::PreTranslateMessage(msg);
    }
  } dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  ::PostMessageW(dlg.edit.hwnd(), WM_KEYDOWN, VK_RETURN, 0x001C0001);
  ::PostMessageW(dlg.edit.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
  EXPECT_TRUE(PumpUntil([&] { return !::IsWindowVisible(dlg.hwnd()); }));
  EXPECT_EQ(0, dlg.okCount);
  EXPECT_EQ(IDCANCEL, dlg.result());  // Esc still went through the dialog handling
  const auto& seen = dlg.edit.seen;
  EXPECT_NE(seen.end(), std::find(seen.begin(), seen.end(), UINT{WM_KEYDOWN}));
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// A modal window that creates a modeless page window it owns, as the login
// background does: the modal loop drives the page's keys and its PreTranslate
// step, and ending the modal window takes the page window with it.
TEST(DialogModeless, OwnedByAModalDialogRunsInsideItsLoopAndEndsWithIt) {
  struct Page : BoundDialog {
    using BoundDialog::BoundDialog;
    bool PreTranslateMessage(MSG& msg) override {
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return true;  // never confirms
      return BoundDialog::PreTranslateMessage(msg);
    }
  };
  struct Background : Dialog {
    using Dialog::Dialog;
    Page page{SimpleTemplate(WS_VISIBLE)};
    bool pageCreated = false;
    BOOL OnInitDialog() override {
      Dialog::OnInitDialog();
      pageCreated = page.Create(hwnd());
      HWND edit = page.edit.hwnd();
      ::PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0x001C0001);  // swallowed by the page
      ::PostMessageW(edit, WM_CHAR, 'p', 1);                   // typed into the page
      ::PostMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0x00010001);  // cancels the page only
      ::PostMessageW(hwnd(), WM_APP, 0, 0);
      return TRUE;
    }
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg == WM_APP) {
        pageText = TextOfPage();
        pageVisible = ::IsWindowVisible(page.hwnd());
        EndDialog(1);
        return true;
      }
      return Dialog::OnMessage(msg, wp, lp, result);
    }
    std::wstring TextOfPage() const { return TextOf(page.edit.hwnd()); }
    std::wstring pageText;
    BOOL pageVisible = -1;
  } background(SimpleTemplate());

  EXPECT_EQ(1, background.DoModal());
  EXPECT_TRUE(background.pageCreated);
  EXPECT_EQ(0, background.page.okCount);
  EXPECT_EQ(L"p", background.pageText);
  EXPECT_EQ(FALSE, background.pageVisible);  // Esc ended (hid) the page, not the background
  EXPECT_EQ(IDCANCEL, background.page.result());
  EXPECT_EQ(nullptr, background.page.hwnd());  // destroyed with its owner
}

}  // namespace
}  // namespace verev::fw
