// The hall's game tabs and the account records they play, kept together.
//
// A game process talks to the hall twice: it registers its account record
// (WM_COPYDATA) when its login is accepted, and later announces its frame
// window. Keeping two independent lists and pairing record i with tab i by
// position breaks as soon as a login never produces a frame (its record would
// then refuse that account for the life of the hall) or two logins finish in
// the opposite order to their frames (captions go to the wrong tabs). So every
// record is tied to the process that sent it, and a frame takes the record of
// its own process. Process ids are plain integers here; the Win32 side finds
// them (the sender's window named in WM_COPYDATA's wParam, the frame's owner)
// and reports processes that ended.
//
// A sender that does not name itself (process id 0) is still served the old
// way: its record waits in arrival order and goes to the next frame whose own
// process registered nothing. Nothing ties such a record to a process that
// could end, so it is bounded instead: at most kMaxTabs wait (a new one pushes
// out the oldest), they never keep the hall from being idle, and they are let
// go when the last process on its way to a tab ends, since no frame is then
// coming that could take them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"
#include "protocol/hall_messages.h"

namespace verev::hall {

using ProcessId = uint32_t;       // 0: not known
using WindowId = std::uintptr_t;  // a window handle's value

inline constexpr ProcessId kUnknownProcess = 0;

struct Tab {
  WindowId frame = 0;
  ProcessId process = kUnknownProcess;
  u16 record;  // empty when no record could be tied to this frame
};

class TabModel {
 public:
  // A game process was started for a new tab and has not announced a frame yet.
  void ProcessStarted(ProcessId process);

  // WM_COPYDATA: true when accepted. A record equal (unit for unit) to one
  // held by a tab or by a process still on its way to becoming one is refused.
  bool RegisterRecord(ProcessId sender, u16view record);

  // A game frame announced itself; it becomes the last tab and the selected
  // one. Returns its index, or nothing (and nothing changes) when kMaxTabs
  // tabs are already there.
  std::optional<size_t> AddTab(WindowId frame, ProcessId owner);

  // The Win32 side saw process `process` end. A process that never became a
  // tab releases its record (and, when it was the last one on its way, the
  // anonymous records go too). Tabs are left alone: a tab whose game ended
  // stays until the player closes it. Returns true when something was released.
  bool ProcessGone(ProcessId process);

  // Removes tab i (which must exist). The selection moves to the tab now at i,
  // or to the new last tab when i was the last. Returns the removed tab.
  Tab RemoveTab(size_t i);

  // Selects tab i; false (and nothing changes) when there is no such tab.
  bool Select(size_t i);

  // The switch key: with two or more tabs the selection moves one tab right,
  // wrapping at the end. Returns true when it moved.
  bool AdvanceSelection();

  size_t Count() const { return tabs_.size(); }
  bool Empty() const { return tabs_.empty(); }
  size_t Selected() const { return selected_; }
  const Tab& At(size_t i) const { return tabs_.at(i); }
  const std::vector<Tab>& Tabs() const { return tabs_; }

  // The record shown on tab i, empty when there is no such tab.
  u16view Caption(size_t i) const;
  std::optional<size_t> FindFrame(WindowId frame) const;

  // Processes started or heard from that have not become tabs, oldest first.
  std::vector<ProcessId> PendingProcesses() const;
  bool HasPending() const { return !pending_.empty(); }

  // The tabs plus the processes started for new tabs that are still on their
  // way: what a further tab has to fit beside.
  size_t TabsAndStarting() const;

  // No tab and no named process on its way: nothing is left for the hall to
  // show. Anonymous records do not count; no process of theirs can be seen to end.
  bool Idle() const { return tabs_.empty() && PendingProcesses().empty(); }

 private:
  struct Pending {
    ProcessId process = kUnknownProcess;
    std::optional<u16> record;
    bool started = false;  // by ProcessStarted, for a new tab
  };

  bool IsHeld(u16view record) const;
  std::optional<u16> TakeRecordOf(ProcessId owner);
  std::optional<u16> TakeAnonymousRecord();
  void BoundAnonymousRecords();

  std::vector<Tab> tabs_;
  std::vector<Pending> pending_;
  size_t selected_ = 0;
};

}  // namespace verev::hall
