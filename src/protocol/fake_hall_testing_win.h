// Test helper for any game-side window under Wine: a stand-in hall window in the
// test's own process that answers account records like the hall (each record
// accepted once) and records what reached it.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "protocol/account_record.h"
#include "protocol/hall_messages.h"

namespace verev::protocol::testing {

// One entry per WM_COPYDATA received, keeping the raw fields next to the decoded text so tests can
// check each of them.
struct HallRecord {
  std::u16string text;
  DWORD bytes = 0;
  WPARAM sender = 0;
  ULONG_PTR tag = 0;
  DWORD senderProcess = 0;  // of the window in wParam, while it still existed
};

class FakeHall {
 public:
  // The window is created with `this` as its create parameter, and Proc stores it at WM_NCCREATE.
  // The class registration result is not checked.
  FakeHall() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &FakeHall::Proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VerevLoginFakeHall";
    ::RegisterClassW(&wc);
    hwnd_ = ::CreateWindowExW(0, wc.lpszClassName, L"fake hall", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300,
                              200, nullptr, nullptr, wc.hInstance, this);
  }
  ~FakeHall() {
    // The window may already be gone, destroyed by the test or by the system.
    if (::IsWindow(hwnd_)) ::DestroyWindow(hwnd_);
  }
  FakeHall(const FakeHall&) = delete;
  FakeHall& operator=(const FakeHall&) = delete;

  HWND hwnd() const { return hwnd_; }

  std::vector<HallRecord> records;      // every WM_COPYDATA, accepted or not
  std::vector<WPARAM> newLogins;        // protocol::WM_HALL_NEWLOGIN wParams
  // Only WM_SYSCOMMANDs whose lParam is kSyntheticMarker are collected here.
  std::vector<std::pair<WPARAM, LPARAM>> sysCommands;
  // Texts already accepted: a second record with the same text is recorded but answered FALSE.
  std::set<std::u16string> held;
  // WM_HALL_NEWLOGIN appears both here and in newLogins, so this list keeps the arrival order of
  // every private message.
  std::vector<std::pair<UINT, WPARAM>> privateMessages;  // WM_USER + 1 to + 7

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
      ::SetWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
                                                 reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
    }
    // This is null for messages that arrive before WM_NCCREATE; those go straight to
    // DefWindowProcW.
    auto* self = reinterpret_cast<FakeHall*>(::GetWindowLongPtrW(h, GWLP_USERDATA));
    if (self) {
      switch (msg) {
        case WM_COPYDATA: {
          const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lp);
          HallRecord r;
          r.bytes = data->cbData;
          r.sender = wp;
          r.tag = data->dwData;
          ::GetWindowThreadProcessId(reinterpret_cast<HWND>(wp), &r.senderProcess);
          // A block without data is stored as empty text, so it is accepted once like any other
          // text.
          r.text = DecodeAccountRecord(data->lpData, data->cbData).value_or(u"");
          self->records.push_back(r);
          // set::insert reports true only for a new text, which mirrors the hall's once-only
          // acceptance.
          return self->held.insert(r.text).second ? TRUE : FALSE;
        }
        case protocol::WM_HALL_NEWLOGIN:
          self->newLogins.push_back(wp);
          self->privateMessages.emplace_back(msg, wp);
          return 0;
        case WM_SYSCOMMAND:
          // Only the marked syscommands are swallowed; any other one, such as a real SC_CLOSE,
          // falls through to DefWindowProcW.
          if (lp == protocol::kSyntheticMarker) {
            self->sysCommands.emplace_back(wp, lp);
            return 0;
          }
          break;
        default:
          // This catches WM_USER + 1 to WM_GAME_RELOADKEYS, apart from WM_HALL_NEWLOGIN, which the
          // case above already took.
          if (msg > win32::kWmUser && msg <= protocol::WM_GAME_RELOADKEYS) {
            self->privateMessages.emplace_back(msg, wp);
            return 0;
          }
          break;
      }
    }
    return ::DefWindowProcW(h, msg, wp, lp);
  }

  HWND hwnd_ = nullptr;
};

// Encodes each UTF-16 unit on its own into one to three bytes. For example, 0x00E9 becomes 0xC0 |
// 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
inline std::string Utf8(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace verev::protocol::testing
