// The hook's own modifier count against the system's key state, with real key
// events from SendInput.
#include "hall/keyboard_hook_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "protocol/hotkey.h"
#include "windriver.h"

namespace verev::hall {
namespace {

// The system waits for the hook's thread to handle each event, so keys go in
// from another thread while this one pumps.
template <typename Send>
void SendFromOtherThread(Send send) {
  std::atomic<bool> done{false};
  std::thread sender([&] {
    send();
    done = true;
  });
  driver::WaitUntil([&] { return done.load(); }, 5000);
  sender.join();
}

// The modifiers the hook reported with each key-down of Q.
std::vector<int> HeldAtQ(KeyboardHook::KeysDown keysDown) {
  std::vector<int> held;
  KeyboardHook hook([&](int, unsigned message, int vk, int mods) {
    if (message == WM_KEYDOWN && vk == 'Q') held.push_back(mods);
  }, std::move(keysDown));
  if (!hook.Install()) return {-1};
  SendFromOtherThread([] { driver::SendKeyDown(VK_CONTROL); });
  SendFromOtherThread([] { driver::SendKey({'Q', 0}); });
  SendFromOtherThread([] { driver::SendKeyUp(VK_CONTROL); });
  return held;
}

TEST(KeyboardHook, AModifierHeldDownStaysHeldWithTheSystemsKeyState) {
  EXPECT_EQ(HeldAtQ(KeyboardHook::SystemKeysDown()), std::vector<int>{protocol::kModCtrl});
}

// The system says Ctrl is up while the hook still counts it down: its key-up
// went past the hook (a hook that answered slowly is skipped; the secure
// desktop takes keys). The next key must not come with Ctrl.
TEST(KeyboardHook, AModifierTheSystemSaysIsUpIsLetGoAtTheNextKey) {
  EXPECT_EQ(HeldAtQ([] { return std::array<bool, 6>{}; }), std::vector<int>{0});
}

}  // namespace
}  // namespace verev::hall
