// Clicks and key presses. Posted BM_CLICK needs neither focus nor a visible window;
// the real-input variants go through SendInput so that hooks and hit-testing see them.
#include <cwctype>

#include "windriver.h"

namespace verev::driver {

namespace {

constexpr DWORD kModifierSettleMs = 50;

INPUT KeyInput(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return in;
}

bool SendInputs(std::vector<INPUT>& inputs) {
  if (inputs.empty()) return true;
  const UINT n = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return n == inputs.size();
}

// Absolute mouse coordinates are 0..65535 over the primary screen.
LONG ToAbsolute(LONG pixel, int extent) {
  return extent <= 1 ? 0 : static_cast<LONG>((pixel * 65535LL + extent / 2) / (extent - 1));
}

std::wstring WithoutMnemonics(std::wstring_view text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'&' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

bool MouseClickAt(HWND window, POINT client) {
  if (!IsWindow(window) || !ClientToScreen(window, &client)) return false;
  // A real click goes to whatever is on top there: refuse rather than click another
  // program's window (statics and the like let the click through to their parent).
  HWND hit = WindowFromPoint(client);
  if (hit == nullptr || GetAncestor(hit, GA_ROOT) != GetAncestor(window, GA_ROOT)) return false;
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  std::vector<INPUT> inputs(3);
  for (INPUT& in : inputs) {
    in.type = INPUT_MOUSE;
    in.mi.dx = ToAbsolute(client.x, cx);
    in.mi.dy = ToAbsolute(client.y, cy);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE;
  }
  inputs[0].mi.dwFlags |= MOUSEEVENTF_MOVE;
  inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  return SendInputs(inputs);
}

bool PostClickAt(HWND window, POINT client) {
  const LPARAM at = MAKELPARAM(client.x, client.y);
  return Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at) && Post(window, WM_LBUTTONUP, 0, at);
}

bool ClickButton(HWND button, ClickMode mode) {
  if (!IsWindow(button)) return false;
  if (mode == ClickMode::kPostBmClick) return Post(button, BM_CLICK, 0, 0);
  RECT rc{};
  GetClientRect(button, &rc);
  return MouseClickAt(button, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

bool ClickById(HWND parent, int controlId, ClickMode mode) {
  HWND button = ChildById(parent, controlId);
  return button != nullptr && ClickButton(button, mode);
}

bool ClickByCaption(HWND parent, std::wstring_view caption, ClickMode mode) {
  const std::wstring wanted = WithoutMnemonics(caption);
  for (HWND child : ChildWindows(parent)) {
    if (WithoutMnemonics(WindowText(child)) == wanted) return ClickButton(child, mode);
  }
  return false;
}

bool SendKey(const KeyChord& chord) {
  if (chord.vk == 0) return false;
  static constexpr struct {
    int bit;
    WORD vk;
  } kModifiers[] = {{kCtrl, VK_CONTROL}, {kShift, VK_SHIFT}, {kAlt, VK_MENU}};
  std::vector<INPUT> press;
  std::vector<INPUT> release;
  for (const auto& m : kModifiers) {
    if (chord.modifiers & m.bit) press.push_back(KeyInput(m.vk, false));
  }
  for (auto it = std::rbegin(kModifiers); it != std::rend(kModifiers); ++it) {
    if (chord.modifiers & it->bit) release.push_back(KeyInput(it->vk, true));
  }
  std::vector<INPUT> key{KeyInput(chord.vk, false), KeyInput(chord.vk, true)};
  // A hook reads the modifiers with GetKeyState, whose state its thread learns from
  // the modifier events themselves: give it time to see them before the key arrives.
  const bool pressed = SendInputs(press);
  if (!press.empty()) Sleep(kModifierSettleMs);
  const bool typed = pressed && SendInputs(key);
  if (!release.empty()) Sleep(kModifierSettleMs);
  return SendInputs(release) && typed;
}

bool SendKeyDown(WORD vk) {
  std::vector<INPUT> inputs{KeyInput(vk, false)};
  return SendInputs(inputs);
}

bool SendKeyUp(WORD vk) {
  std::vector<INPUT> inputs{KeyInput(vk, true)};
  return SendInputs(inputs);
}

bool TypeText(std::wstring_view text) {
  std::vector<INPUT> inputs;
  for (wchar_t c : text) {
    for (bool up : {false, true}) {
      INPUT in{};
      in.type = INPUT_KEYBOARD;
      in.ki.wScan = c;
      in.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
      inputs.push_back(in);
    }
  }
  return SendInputs(inputs);
}

}  // namespace verev::driver
