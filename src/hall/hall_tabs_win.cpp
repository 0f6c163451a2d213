#include "hall/hall_tabs_win.h"

#include <algorithm>

#include "protocol/start_role.h"
#include "base/wide_win.h"
#include "hall/hall_layout.h"
#include "protocol/tab_area.h"
#include "hall/hall_requests.h"
#include "protocol/account_record.h"

namespace verev::hall {

namespace {

HWND AsHwnd(WindowId id) { return reinterpret_cast<HWND>(id); }
WindowId AsId(HWND h) { return reinterpret_cast<WindowId>(h); }

bool IsShown(HWND h) { return h && ::IsWindow(h) && ::IsWindowVisible(h); }

RECT TabAreaOf(HWND hall) {
  RECT client{};
  ::GetClientRect(hall, &client);
  const Rect area = protocol::TabArea({client.left, client.top, client.right, client.bottom});
  return {area.left, area.top, area.right, area.bottom};
}

// Hidden before it leaves the hall, so that it never shows on the desktop on its
// way out.
void CloseFrame(HWND frame) {
  ::ShowWindow(frame, SW_HIDE);
  ::SetParent(frame, nullptr);
  ::PostMessageW(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
}

}  // namespace

HallTabs::HallTabs(HWND hall, std::wstring exePath) : hall_(hall), exePath_(std::move(exePath)) {}

bool HallTabs::StartTabProcess() {
  const u16 line = NewGameCommandLine(AsU16(exePath_), static_cast<uint32_t>(AsId(hall_)),
                                      static_cast<int32_t>(model_.Count()));
  std::wstring cmd = AsWide(line);
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                        nullptr, &si, &pi))
    return false;
  ::CloseHandle(pi.hThread);
  model_.ProcessStarted(pi.dwProcessId);
  watch_.Add(pi.dwProcessId, fw::UniqueHandle(pi.hProcess));
  UpdatePollTimer();
  return true;
}

BOOL HallTabs::OnCopyData(WPARAM senderWindow, const COPYDATASTRUCT* data) {
  if (!data) return FALSE;
  const auto record = protocol::DecodeAccountRecord(data->lpData, data->cbData);
  if (!record) return FALSE;
  const ProcessId sender = ProcessOfWindow(reinterpret_cast<HWND>(senderWindow));
  if (!model_.RegisterRecord(sender, *record)) return FALSE;
  // A sender the hall did not start is watched too, so its record cannot
  // outlive it.
  if (sender != kUnknownProcess) watch_.Open(sender);
  UpdatePollTimer();
  return TRUE;
}

void HallTabs::AddFrame(HWND frame, HWND hallPage) {
  if (model_.Count() >= static_cast<size_t>(protocol::kMaxTabs)) {
    // A frame beyond the last tab (processes started faster than frames came)
    // has no place: it goes, hidden first so it never shows on the desktop.
    // Its process stays watched, so its record is let go when it ends.
    CloseFrame(frame);
    return;
  }
  ShowTabWindow(nullptr, hallPage);
  if (IsShown(hallPage)) ::ShowWindow(hallPage, SW_HIDE);
  const ProcessId owner = ProcessOfWindow(frame);
  model_.AddTab(AsId(frame), owner);
  watch_.Forget(owner);
  UpdatePollTimer();
  Repaint(StripRect(static_cast<int>(model_.Count())));
}

void HallTabs::ShowTabWindow(HWND h, HWND hallPage) {
  // Each call on a frame waits for its game process. The frame to show goes
  // first: hiding the one in front first would make the player wait for that
  // process too and bare the tab area for a moment. A frame already hidden is
  // left alone (its own style, not its visibility: the hall itself may be hidden).
  const auto& tabs = model_.Tabs();
  const bool known = h && std::any_of(tabs.begin(), tabs.end(), [h](const Tab& t) { return AsHwnd(t.frame) == h; });
  if (known) {
    PlaceInTabArea(h);
    ::ShowWindow(h, SW_SHOW);
    ::SetForegroundWindow(h);
    if (IsShown(hallPage)) ::ShowWindow(hallPage, SW_HIDE);
  }
  for (const Tab& t : tabs) {
    const HWND frame = AsHwnd(t.frame);
    if ((!known || frame != h) && (::GetWindowLongW(frame, GWL_STYLE) & WS_VISIBLE)) ::ShowWindow(frame, SW_HIDE);
  }
}

void HallTabs::PlaceInTabArea(HWND frame) const {
  const RECT area = TabAreaOf(hall_);
  // Where MoveWindow would put it: in its parent's client coordinates.
  RECT now{};
  ::GetWindowRect(frame, &now);
  ::MapWindowPoints(nullptr, ::GetAncestor(frame, GA_PARENT), reinterpret_cast<POINT*>(&now), 2);
  if (::EqualRect(&now, &area)) return;
  ::MoveWindow(frame, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
}

void HallTabs::ShowSelected(HWND hallPage) {
  if (!model_.Empty()) ShowTabWindow(FrameOf(model_.Selected()), hallPage);
}

void HallTabs::LayoutShown(HWND hallPage) {
  const RECT area = TabAreaOf(hall_);
  HWND target = nullptr;
  if (IsShown(hallPage))
    target = hallPage;
  else if (!model_.Empty())
    target = FrameOf(model_.Selected());
  if (target)
    ::MoveWindow(target, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
}

void HallTabs::CloseTab(size_t i, HWND hallPage) {
  if (i >= model_.Count()) return;
  const Tab removed = model_.RemoveTab(i);
  ShowSelected(hallPage);
  CloseFrame(AsHwnd(removed.frame));
  strip_.ClearHover();
  Repaint(StripRect(static_cast<int>(model_.Count()) + 1));
}

bool HallTabs::PollProcesses() {
  for (ProcessId id : watch_.CollectEnded()) {
    model_.ProcessGone(id);
    someEnded_ = true;
  }
  UpdatePollTimer();
  return model_.Idle();
}

void HallTabs::EndAllGames() {
  watch_.TerminateStarted();
  UpdatePollTimer();
  for (const Tab& t : model_.Tabs()) CloseFrame(AsHwnd(t.frame));
}

void HallTabs::PostToFrames(UINT msg, WPARAM wp, LPARAM lp) const {
  for (const Tab& t : model_.Tabs()) ::PostMessageW(AsHwnd(t.frame), msg, wp, lp);
}

HWND HallTabs::FrameOf(size_t i) const {
  return i < model_.Count() ? AsHwnd(model_.At(i).frame) : nullptr;
}

void HallTabs::Repaint(const Rect& r) const {
  const RECT rc{r.left, r.top, r.right, r.bottom};
  ::InvalidateRect(hall_, &rc, TRUE);
}

void HallTabs::UpdatePollTimer() const {
  if (watch_.Empty())
    ::KillTimer(hall_, kProcessPollTimer);
  else
    ::SetTimer(hall_, kProcessPollTimer, kProcessPollMs, nullptr);
}

}  // namespace verev::hall
