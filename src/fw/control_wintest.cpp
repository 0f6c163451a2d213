// Subclassed controls bound to their objects.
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

// The object records each message it sees, and the edit's own procedure still runs afterwards as
// default processing.
TEST(SubclassedControl, ReceivesItsMessagesAndKeepsDefaultProcessing) {
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  HWND edit = dlg.edit.hwnd();
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"abc"));
  EXPECT_EQ(L"abc", TextOf(edit));  // default processing stored the text
  EXPECT_NE(dlg.edit.seen.end(), std::find(dlg.edit.seen.begin(), dlg.edit.seen.end(), WM_SETTEXT));

  // With WM_SETTEXT swallowed, the edit's text stays "abc", because the object's handling takes
  // the place of the default processing.
  dlg.edit.swallow = WM_SETTEXT;
  ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"zzz"));
  EXPECT_EQ(L"abc", TextOf(edit));  // handled by the object, so no default
}

// Subclassing the button must not stop its click notification from reaching the dialog's
// OnMessage.
TEST(SubclassedControl, ButtonClickStillReachesTheParentAsACommand) {
  struct ClickDialog : BoundDialog {
    using BoundDialog::BoundDialog;
    int clicks = 0;
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
      if (msg == WM_COMMAND && LOWORD(wp) == kButtonId && HIWORD(wp) == BN_CLICKED) ++clicks;
      return BoundDialog::OnMessage(msg, wp, lp, result);
    }
  } dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  ::SendMessageW(dlg.button.hwnd(), BM_CLICK, 0, 0);
  // Runs any queued messages before the clicks are counted.
  PumpPending();
  EXPECT_EQ(1, dlg.clicks);
  EXPECT_NE(dlg.button.seen.end(),
            std::find(dlg.button.seen.begin(), dlg.button.seen.end(), UINT{BM_CLICK}));
}

TEST(SubclassedControl, DestroyedControlObjectStopsReceiving) {
  BoundDialog dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  HWND button = dlg.Item(kButtonId);
  {
    RecordingControl extra;
    // Subclass fails while another object is bound to the window, so one window never has two
    // owners.
    EXPECT_FALSE(extra.Subclass(button));  // already bound to dlg.button
    // Detaching the first object frees the window so that another object can bind to it.
    dlg.button.Detach();
    ASSERT_TRUE(extra.Subclass(button));
    EXPECT_EQ(&extra, Window::FromHandle(button));
  }
  // Leaving the block ran extra's destructor, which detached it, so the window no longer maps to
  // any object.
  EXPECT_EQ(nullptr, Window::FromHandle(button));
  // Still a working button after its object is gone.
  ::SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"after"));
  EXPECT_EQ(L"after", TextOf(button));
}

TEST(SubclassedControl, SubclassControlFailsForAMissingId) {
  struct MissingDialog : Dialog {
    using Dialog::Dialog;
    RecordingControl ghost;
    bool bound = true;
    // Runs during Create; the template has no control with id 999, so SubclassControl answers
    // false and leaves ghost without a window.
    void DoDataExchange() override { bound = SubclassControl(999, ghost); }
  } dlg(SimpleTemplate(WS_VISIBLE));
  ASSERT_TRUE(dlg.Create(nullptr));
  EXPECT_FALSE(dlg.bound);
  EXPECT_EQ(nullptr, dlg.ghost.hwnd());
}

}  // namespace
}  // namespace verev::fw
