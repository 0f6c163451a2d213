#include "fw/dialog_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "fw/control_win.h"
#include "fw/fw_testing_win.h"
#include "res/resource.h"

namespace verev::fw {
namespace {

using testing::kEditId;
using testing::OwnerWindow;
using testing::SimpleTemplate;

constexpr INT_PTR kPoison = -12345;

// A dialog whose initialisation runs a test-supplied action and records what the
// framework did around it.
class ProbeDialog : public Dialog {
 public:
  using Dialog::Dialog;
  std::function<void(ProbeDialog&)> onInit;
  int initCount = 0;
  int okCount = 0;
  int cancelCount = 0;
  BOOL ownerEnabledDuringInit = -1;

  using Dialog::Item;

 protected:
  BOOL OnInitDialog() override {
    Dialog::OnInitDialog();
    ++initCount;
    if (HWND owner = ::GetWindow(hwnd(), GW_OWNER)) ownerEnabledDuringInit = ::IsWindowEnabled(owner);
    if (onInit) onInit(*this);
    return TRUE;
  }
  void OnOK() override {
    ++okCount;
    Dialog::OnOK();
  }
  void OnCancel() override {
    ++cancelCount;
    Dialog::OnCancel();
  }
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    if (msg == WM_SHOWWINDOW && wp) {
      ++shownCount;
      ::GetWindowRect(hwnd(), &rectWhenShown);
      if (endOnShow) PostEndDialog(endOnShow);
      if (onShown) onShown(*this);
    }
    if (msg == kAfterShow && onAfterShow) onAfterShow(*this);
    return Dialog::OnMessage(msg, wp, lp, result);
  }

 public:
  int shownCount = 0;
  INT_PTR endOnShow = 0;  // when set, the dialog ends itself once it is shown
  RECT rectWhenShown{};
  // Runs inside WM_SHOWWINDOW, before the window is visible; a kAfterShow posted from
  // there reaches onAfterShow once ShowWindow has finished.
  std::function<void(ProbeDialog&)> onShown;
  static constexpr UINT kAfterShow = WM_APP + 0x51;
  std::function<void(ProbeDialog&)> onAfterShow;
};

// Time-out that only guards against a hang; every wait ends on its event.
constexpr auto kGuard = std::chrono::seconds(10);

TEST(DialogModal, DisablesOwnerDuringTheLoopAndReenablesIt) {
  OwnerWindow owner;
  ProbeDialog dlg(SimpleTemplate(), owner.get());
  HWND seenOwner = nullptr;
  dlg.onInit = [&](ProbeDialog& d) {
    seenOwner = ::GetWindow(d.hwnd(), GW_OWNER);
    d.PostEndDialog(7);
  };
  ASSERT_TRUE(::IsWindowEnabled(owner.get()));
  EXPECT_EQ(7, dlg.DoModal());
  EXPECT_EQ(owner.get(), seenOwner);
  EXPECT_EQ(FALSE, dlg.ownerEnabledDuringInit);
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
  EXPECT_EQ(nullptr, dlg.hwnd());
  EXPECT_EQ(1, dlg.initCount);
}

TEST(DialogModal, LeavesAnAlreadyDisabledOwnerDisabled) {
  OwnerWindow owner;
  ::EnableWindow(owner.get(), FALSE);
  ProbeDialog dlg(SimpleTemplate(), owner.get());
  dlg.onInit = [](ProbeDialog& d) { d.PostEndDialog(IDOK); };
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_FALSE(::IsWindowEnabled(owner.get()));
}

TEST(DialogModal, OwnerOfAChildParentIsItsTopLevelWindow) {
  OwnerWindow owner;
  HWND child = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner.get(),
                                 nullptr, nullptr, nullptr);
  ASSERT_NE(nullptr, child);
  ProbeDialog dlg(SimpleTemplate(), child);
  HWND seenOwner = nullptr;
  dlg.onInit = [&](ProbeDialog& d) {
    seenOwner = ::GetWindow(d.hwnd(), GW_OWNER);
    d.PostEndDialog(3);
  };
  EXPECT_EQ(3, dlg.DoModal());
  EXPECT_EQ(owner.get(), seenOwner);
  EXPECT_EQ(FALSE, dlg.ownerEnabledDuringInit);
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
}

struct KeyCase {
  const char* name;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  bool toEdit;  // address the message to the focused edit control, else to the dialog
  INT_PTR expected;
  int ok, cancel;
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

// Enter and Esc arrive as queued key messages, as from the keyboard; the modal
// loop's dialog handling turns them into the OK and cancel commands.
TEST_P(DialogKeys, EndTheModalLoopThroughOnOKOrOnCancel) {
  const KeyCase& c = GetParam();
  OwnerWindow owner;
  ProbeDialog dlg(SimpleTemplate(), owner.get());
  dlg.onInit = [&](ProbeDialog& d) {
    HWND target = c.toEdit ? d.Item(kEditId) : d.hwnd();
    ::PostMessageW(target, c.msg, c.wp, c.lp);
  };
  EXPECT_EQ(c.expected, dlg.DoModal()) << c.name;
  EXPECT_EQ(c.ok, dlg.okCount) << c.name;
  EXPECT_EQ(c.cancel, dlg.cancelCount) << c.name;
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
}

INSTANTIATE_TEST_SUITE_P(
    All, DialogKeys,
    ::testing::Values(KeyCase{"enter", WM_KEYDOWN, VK_RETURN, 0x001C0001, true, IDOK, 1, 0},
                      KeyCase{"escape", WM_KEYDOWN, VK_ESCAPE, 0x00010001, true, IDCANCEL, 0, 1},
                      KeyCase{"idok", WM_COMMAND, IDOK, 0, false, IDOK, 1, 0},
                      KeyCase{"idcancel", WM_COMMAND, IDCANCEL, 0, false, IDCANCEL, 0, 1},
                      KeyCase{"close", WM_CLOSE, 0, 0, false, IDCANCEL, 0, 1},
                      KeyCase{"sc_close", WM_SYSCOMMAND, SC_CLOSE, 0, false, IDCANCEL, 0, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// A dialog whose OnOK does nothing (as the hall does): Enter must not end it.
class IgnoresOk : public ProbeDialog {
 public:
  using ProbeDialog::ProbeDialog;

 protected:
  void OnOK() override { ++okCount; }
};

TEST(DialogModal, OverriddenOnOKKeepsTheDialogOpen) {
  IgnoresOk dlg(SimpleTemplate(), nullptr);
  dlg.onInit = [](ProbeDialog& d) {
    ::PostMessageW(d.Item(kEditId), WM_KEYDOWN, VK_RETURN, 0x001C0001);
    ::PostMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);
  };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, dlg.okCount);
  EXPECT_EQ(1, dlg.cancelCount);
}

TEST(DialogModal, PostEndDialogFromAWorkerThreadEndsTheLoopOnTheDialogThread) {
  OwnerWindow owner;
  ProbeDialog dlg(SimpleTemplate(), owner.get());
  std::promise<void> shown;
  dlg.onShown = [&](ProbeDialog& d) {
    if (d.shownCount == 1) shown.set_value();
  };
  std::thread worker;
  bool workerSawShow = false;
  dlg.onInit = [&](ProbeDialog& d) {
    worker = std::thread([&d, &workerSawShow, seen = shown.get_future()] {
      // Only once the modal loop runs and has shown the dialog.
      workerSawShow = seen.wait_for(kGuard) == std::future_status::ready;
      d.PostEndDialog(42);
      d.PostEndDialog(43);  // a second request is ignored
    });
  };
  INT_PTR r = dlg.DoModal();
  worker.join();
  EXPECT_TRUE(workerSawShow);
  EXPECT_EQ(42, r);
  EXPECT_EQ(1, dlg.shownCount);
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
}

TEST(DialogModal, PostEndDialogBeforeTheWindowExistsIsHonoured) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  std::thread([&dlg] { dlg.PostEndDialog(9); }).join();
  // DoModal starts afresh: a request made before it is dropped, but one made
  // during initialisation (before the loop runs) ends the dialog unshown.
  dlg.onInit = [&](ProbeDialog& d) { std::thread([&d] { d.PostEndDialog(11); }).join(); };
  EXPECT_EQ(11, dlg.DoModal());
  EXPECT_EQ(0, dlg.shownCount);
}

TEST(DialogModal, InvisibleTemplateIsShownWhenTheLoopGoesIdle) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  BOOL visibleInInit = -1;
  BOOL visibleLater = -1;
  dlg.onInit = [&](ProbeDialog& d) {
    visibleInInit = ::IsWindowVisible(d.hwnd());
    ::SetTimer(d.hwnd(), 1, 30, nullptr);
  };
  dlg.onShown = [](ProbeDialog& d) { ::PostMessageW(d.hwnd(), ProbeDialog::kAfterShow, 0, 0); };
  dlg.onAfterShow = [&](ProbeDialog& d) {
    visibleLater = ::IsWindowVisible(d.hwnd());
    d.PostEndDialog(5);
  };
  // A guard against a hang only: a dialog never shown is ended with 6.
  std::promise<void> ended;
  std::thread guard([&dlg, done = ended.get_future()] {
    if (done.wait_for(kGuard) == std::future_status::timeout) dlg.PostEndDialog(6);
  });
  EXPECT_EQ(5, dlg.DoModal());
  ended.set_value();
  guard.join();
  EXPECT_EQ(FALSE, visibleInInit);
  EXPECT_EQ(TRUE, visibleLater);
}

TEST(DialogModal, MissingResourceTemplateFailsWithoutTouchingTheOwner) {
  OwnerWindow owner;
  ProbeDialog dlg(UINT{4242}, owner.get());
  EXPECT_EQ(-1, dlg.DoModal());
  EXPECT_EQ(0, dlg.initCount);
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
}

TEST(DialogModal, CreatesFromANumberedResourceTemplate) {
  ProbeDialog dlg(UINT{IDD_UPDATE_PROGRESS}, nullptr);
  wchar_t cls[64] = L"poison";
  dlg.onInit = [&](ProbeDialog& d) {
    ::GetClassNameW(d.Item(IDC_PROGRESS), cls, 64);
    d.EndDialog(IDOK);
  };
  EXPECT_EQ(IDOK, dlg.DoModal());
  EXPECT_EQ(1, dlg.initCount);
  EXPECT_STREQ(L"msctls_progress32", cls);
}

TEST(DialogModal, EndDialogDuringInitSkipsTheLoop) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  dlg.onInit = [](ProbeDialog& d) { d.EndDialog(77); };
  EXPECT_EQ(77, dlg.DoModal());
  EXPECT_EQ(0, dlg.shownCount);
  EXPECT_EQ(nullptr, dlg.hwnd());
}

TEST(DialogModal, WmQuitEndsTheLoopAndIsPostedAgain) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  dlg.onInit = [](ProbeDialog&) { ::PostQuitMessage(31); };
  EXPECT_EQ(-1, dlg.DoModal());
  MSG msg{};
  ASSERT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(31u, msg.wParam);
}

TEST(DialogModal, ExceptionInAHandlerEndsTheLoopAndIsRethrownByDoModal) {
  OwnerWindow owner;
  ProbeDialog dlg(SimpleTemplate(), owner.get());
  dlg.onInit = [](ProbeDialog&) { throw std::runtime_error("init failed"); };
  EXPECT_THROW(dlg.DoModal(), std::runtime_error);
  EXPECT_EQ(nullptr, dlg.hwnd());
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
  EXPECT_FALSE(HasPendingException());
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// The messages a modal dialog sees from initialisation to its end, in order,
// with the owner's state at the moment the window is destroyed.
TEST(DialogModal, MessageSequenceAndOwnerEnabledBeforeDestruction) {
  struct Sequence : Dialog {
    using Dialog::Dialog;
    std::vector<testing::RecordedMessage> log;
    BOOL ownerEnabledAtDestroy = -1;
    BOOL OnInitDialog() override {
      log.push_back({hwnd(), WM_INITDIALOG, 0});
      return Dialog::OnInitDialog();
    }
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      // Focus notifications of the edit control are not part of the sequence.
      if (msg == WM_COMMAND && HIWORD(wp) != 0) return Dialog::OnMessage(msg, wp, lp, result);
      // Shown when the loop first goes idle; answer with the OK command.
      if (msg == WM_SHOWWINDOW && wp) ::PostMessageW(hwnd(), WM_COMMAND, IDOK, 0);
      if (msg == WM_SHOWWINDOW || msg == WM_COMMAND || msg == WM_DESTROY || msg == WM_NCDESTROY)
        log.push_back({hwnd(), msg, msg == WM_DESTROY || msg == WM_NCDESTROY ? 0 : wp});
      if (msg == WM_DESTROY) ownerEnabledAtDestroy = ::IsWindowEnabled(::GetWindow(hwnd(), GW_OWNER));
      return Dialog::OnMessage(msg, wp, lp, result);
    }
  };
  OwnerWindow owner;
  Sequence dlg(SimpleTemplate(), owner.get());
  dlg.log.reserve(8);
  EXPECT_EQ(IDOK, dlg.DoModal());
  std::string seen;
  for (const auto& m : dlg.log) seen += std::to_string(m.msg) + "/" + std::to_string(m.wp) + " ";
  ASSERT_EQ(5u, dlg.log.size()) << seen;
  HWND h = dlg.log[0].hwnd;
  const std::vector<testing::RecordedMessage> expected = {
      {h, WM_INITDIALOG, 0}, {h, WM_SHOWWINDOW, TRUE}, {h, WM_COMMAND, IDOK},
      {h, WM_DESTROY, 0},    {h, WM_NCDESTROY, 0}};
  EXPECT_EQ(expected, dlg.log);
  EXPECT_EQ(TRUE, dlg.ownerEnabledAtDestroy);
  EXPECT_FALSE(::IsWindow(h));
}

// What a skinned dialog relies on: its handlers' results reach the sender,
// including messages whose result is not a plain BOOL for a dialog procedure.
struct ResultDialog : Dialog {
  using Dialog::Dialog;
  HBRUSH brush = ::CreateSolidBrush(RGB(255, 0, 255));
  ~ResultDialog() override { ::DeleteObject(brush); }
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
    switch (msg) {
      case WM_NCHITTEST:
        // Default first, then turn the client area into a caption.
        result = DefaultProc(msg, wp, lp);
        if (result == HTCLIENT) result = HTCAPTION;
        return true;
      case WM_CTLCOLORSTATIC:
        result = reinterpret_cast<LRESULT>(brush);
        return true;
      case WM_ERASEBKGND:
        result = 1234;
        return true;
      case WM_APP:
        result = 0x12345678;
        return true;
      default:
        return Dialog::OnMessage(msg, wp, lp, result);
    }
  }
};

TEST(DialogMessages, HandlerResultsReachTheSender) {
  ResultDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  RECT client{};
  ::GetClientRect(dlg.hwnd(), &client);
  POINT inside{client.right / 2, client.bottom - 2};
  ::ClientToScreen(dlg.hwnd(), &inside);
  EXPECT_EQ(HTCAPTION, dlg.Send(WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)));
  // Outside the window the default answer is kept.
  EXPECT_EQ(HTNOWHERE, dlg.Send(WM_NCHITTEST, 0, MAKELPARAM(-30000 & 0xFFFF, -30000 & 0xFFFF)));
  EXPECT_EQ(reinterpret_cast<LRESULT>(dlg.brush), dlg.Send(WM_CTLCOLORSTATIC, 0, 0));
  EXPECT_EQ(1234, dlg.Send(WM_ERASEBKGND, 0, 0));
  EXPECT_EQ(0x12345678, dlg.Send(WM_APP));
}

TEST(DialogMessages, UnhandledMessagesGetTheDialogDefaults) {
  ProbeDialog dlg(SimpleTemplate(WS_VISIBLE), nullptr);
  ASSERT_TRUE(dlg.Create(nullptr));
  // DM_GETDEFID is answered by the dialog manager: DC_HASDEFID with IDOK.
  EXPECT_EQ(MAKELRESULT(IDOK, DC_HASDEFID), dlg.Send(DM_GETDEFID));
  ::SetWindowTextW(dlg.hwnd(), L"renamed");
  wchar_t text[32] = {};
  ::GetWindowTextW(dlg.hwnd(), text, 32);
  EXPECT_STREQ(L"renamed", text);
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

TEST(DialogModal, EndDialogCalledFromAWorkerThreadIsCarriedToTheDialogThread) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  std::thread worker;
  dlg.onInit = [&](ProbeDialog& d) {
    worker = std::thread([&d] {
      ::Sleep(50);
      d.EndDialog(21);
    });
  };
  EXPECT_EQ(21, dlg.DoModal());
  worker.join();
}

// The player's cancel and a worker's success can cross: the first end decides.
TEST(DialogModal, EndOnTheDialogThreadWinsOverALaterQueuedRequest) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  dlg.onInit = [&](ProbeDialog& d) {
    ::PostMessageW(d.hwnd(), WM_COMMAND, IDCANCEL, 0);  // queued first
    std::thread([&d] { d.PostEndDialog(IDOK); }).join();  // queued second
  };
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
  EXPECT_EQ(1, dlg.cancelCount);
}

TEST(DialogModal, EndDuringInitWithAQueuedRequestKeepsTheFirstResult) {
  ProbeDialog dlg(SimpleTemplate(), nullptr);
  dlg.onInit = [](ProbeDialog& d) {
    std::thread([&d] { d.PostEndDialog(IDOK); }).join();
    d.EndDialog(IDCANCEL);
  };
  // The request came first here, but the dialog thread had not taken it yet when
  // it ended the dialog itself; what the dialog thread did stands.
  EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

TEST(DialogModeless, EndDialogDuringCreationLeavesAVisibleTemplateHidden) {
  ProbeDialog dlg(SimpleTemplate(WS_VISIBLE), nullptr);
  dlg.onInit = [](ProbeDialog& d) { d.EndDialog(4); };
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_FALSE(::IsWindowVisible(dlg.hwnd()));
  EXPECT_EQ(4, dlg.result());
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// A dialog that claims every private message for itself still ends on request.
TEST(DialogModal, PostEndDialogSurvivesAHandlerThatSwallowsPrivateMessages) {
  struct Greedy : ProbeDialog {
    using ProbeDialog::ProbeDialog;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg >= WM_USER) {
        result = 0;
        return true;
      }
      return ProbeDialog::OnMessage(msg, wp, lp, result);
    }
  } dlg(SimpleTemplate(), nullptr);
  std::thread worker;
  dlg.onInit = [&](ProbeDialog& d) {
    worker = std::thread([&d] {
      ::Sleep(30);
      d.PostEndDialog(8);
    });
  };
  EXPECT_EQ(8, dlg.DoModal());
  worker.join();
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// The login window runs modally with a window of another process as owner; a
// window of another thread stands in for it here.
TEST(DialogModal, OwnerOnAnotherThreadIsDisabledAndReenabled) {
  HWND foreign = nullptr;
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE done = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread other([&] {
    foreign = ::CreateWindowExW(0, L"STATIC", L"hall", WS_POPUP | WS_VISIBLE, 200, 100, 400, 300,
                                nullptr, nullptr, nullptr, nullptr);
    ::SetEvent(ready);
    while (::MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
      MSG m;
      while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&m);
    }
    ::DestroyWindow(foreign);
  });
  ::WaitForSingleObject(ready, 5000);
  ASSERT_NE(nullptr, foreign);
  ProbeDialog dlg(SimpleTemplate(), foreign);
  dlg.endOnShow = 1;
  EXPECT_EQ(1, dlg.DoModal());
  EXPECT_EQ(FALSE, dlg.ownerEnabledDuringInit);
  EXPECT_TRUE(::IsWindowEnabled(foreign));
  // Centred over that owner, as it did not place itself.
  const RECT& r = dlg.rectWhenShown;
  EXPECT_NEAR(400, (r.left + r.right) / 2, 1);
  EXPECT_NEAR(250, (r.top + r.bottom) / 2, 1);
  ::SetEvent(done);
  other.join();
  ::CloseHandle(ready);
  ::CloseHandle(done);
}

}  // namespace
}  // namespace verev::fw

namespace verev::fw {
namespace {

// An exception in a nested modal dialog travels out through the handler that
// ran it (parked again at that trampoline) and ends the outer loop as well.
TEST(DialogModal, ExceptionInANestedModalDialogEndsBothLoops) {
  struct Outer : ProbeDialog {
    using ProbeDialog::ProbeDialog;
    HWND innerWindow = nullptr;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg == WM_APP) {
        ProbeDialog inner(SimpleTemplate(), hwnd());
        inner.onInit = [this](ProbeDialog& d) {
          innerWindow = d.hwnd();
          throw std::runtime_error("inner");
        };
        inner.DoModal();
        ADD_FAILURE() << "DoModal of the inner dialog returned instead of throwing";
        return true;
      }
      return ProbeDialog::OnMessage(msg, wp, lp, result);
    }
  };
  OwnerWindow owner;
  Outer outer(SimpleTemplate(), owner.get());
  outer.onInit = [](ProbeDialog& d) { ::PostMessageW(d.hwnd(), WM_APP, 0, 0); };
  EXPECT_THROW(outer.DoModal(), std::runtime_error);
  EXPECT_NE(nullptr, outer.innerWindow);
  EXPECT_FALSE(::IsWindow(outer.innerWindow));
  EXPECT_EQ(nullptr, outer.hwnd());
  EXPECT_TRUE(::IsWindowEnabled(owner.get()));
  EXPECT_FALSE(HasPendingException());
}

}  // namespace
}  // namespace verev::fw
