/*
 * Implements TabModel with two lists. tabs_ holds frames already shown; pending_ holds processes
 * started or heard from, each with the record it registered, if any. AddTab moves a record into a
 * tab, first by owner and otherwise from the oldest anonymous entry. ProcessGone drops a process's
 * entry, plus the anonymous entries once no named process remains. IsHeld searches both lists, so
 * a record is unique across tabs and waiting processes together.
 */
#include "hall/tab_model.h"

#include <algorithm>

namespace verev::hall {

void TabModel::ProcessStarted(ProcessId process) {
  if (process == kUnknownProcess) return;
  // A reused id means the earlier process is gone; its leftovers must not
  // pass to the new one.
  std::erase_if(pending_, [&](const Pending& p) { return p.process == process; });
  // The new entry has no record yet. Its started flag is what TabsAndStarting counts.
  pending_.push_back({process, std::nullopt, true});
}

bool TabModel::IsHeld(u16view record) const {
  for (const auto& t : tabs_)
    if (t.record == record) return true;
  for (const auto& p : pending_)
    if (p.record && *p.record == record) return true;
  return false;
}

// A named sender that already has an entry overwrites its record. A named sender without one,
// which the hall did not start, gets a new entry with started false, so it takes no place in
// TabsAndStarting.
bool TabModel::RegisterRecord(ProcessId sender, u16view record) {
  if (IsHeld(record)) return false;
  if (sender != kUnknownProcess) {
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const Pending& p) { return p.process == sender; });
    if (it != pending_.end()) {
      // One login per process; a second one replaces what it said before.
      it->record = u16(record);
      return true;
    }
  }
  pending_.push_back({sender, u16(record)});
  if (sender == kUnknownProcess) BoundAnonymousRecords();
  return true;
}

void TabModel::BoundAnonymousRecords() {
  const auto anonymous = [](const Pending& p) { return p.process == kUnknownProcess; };
  // Erasing the first match always drops the oldest anonymous entry. This repeats until at most
  // kMaxTabs anonymous entries remain.
  while (std::count_if(pending_.begin(), pending_.end(), anonymous) > protocol::kMaxTabs)
    pending_.erase(std::find_if(pending_.begin(), pending_.end(), anonymous));
}

// The owner's entry is removed even when it holds no record, so a started process stops counting
// as on its way once its frame arrives.
std::optional<u16> TabModel::TakeRecordOf(ProcessId owner) {
  if (owner == kUnknownProcess) return std::nullopt;
  auto it = std::find_if(pending_.begin(), pending_.end(),
                         [&](const Pending& p) { return p.process == owner; });
  if (it == pending_.end()) return std::nullopt;
  std::optional<u16> record = std::move(it->record);
  pending_.erase(it);
  return record;
}

std::optional<u16> TabModel::TakeAnonymousRecord() {
  auto it = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) {
    return p.process == kUnknownProcess && p.record.has_value();
  });
  if (it == pending_.end()) return std::nullopt;
  std::optional<u16> record = std::move(it->record);
  pending_.erase(it);
  return record;
}

// A full list returns before TakeRecordOf runs, so the owner's record stays pending. The new tab
// is always selected, and its caption is empty when no record was found.
std::optional<size_t> TabModel::AddTab(WindowId frame, ProcessId owner) {
  if (tabs_.size() >= static_cast<size_t>(protocol::kMaxTabs)) return std::nullopt;
  std::optional<u16> record = TakeRecordOf(owner);
  if (!record) record = TakeAnonymousRecord();
  tabs_.push_back({frame, owner, record.value_or(u16())});
  selected_ = tabs_.size() - 1;
  return selected_;
}

bool TabModel::ProcessGone(ProcessId process) {
  if (process == kUnknownProcess) return false;
  // erase_if returns how many entries it removed. The anonymous sweep below runs whenever no named
  // process is left, even if this process had no entry.
  bool released = std::erase_if(pending_, [&](const Pending& p) { return p.process == process; }) > 0;
  if (PendingProcesses().empty())
    released = std::erase_if(pending_, [](const Pending& p) { return p.process == kUnknownProcess; }) > 0 || released;
  return released;
}

size_t TabModel::TabsAndStarting() const {
  return tabs_.size() +
         static_cast<size_t>(std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.started; }));
}

Tab TabModel::RemoveTab(size_t i) {
  Tab removed = std::move(tabs_.at(i));
  tabs_.erase(tabs_.begin() + static_cast<std::ptrdiff_t>(i));
  // The index stays the same unless it fell off the end. For example, removing index 2 of 3
  // selects 1. An empty list resets the selection to 0.
  selected_ = tabs_.empty() ? 0 : std::min(i, tabs_.size() - 1);
  return removed;
}

bool TabModel::Select(size_t i) {
  if (i >= tabs_.size()) return false;
  selected_ = i;
  return true;
}

bool TabModel::AdvanceSelection() {
  if (tabs_.size() < 2) return false;
  // For example, with 3 tabs and index 2 selected, the selection wraps to 0.
  selected_ = (selected_ + 1) % tabs_.size();
  return true;
}

u16view TabModel::Caption(size_t i) const {
  return i < tabs_.size() ? u16view(tabs_[i].record) : u16view();
}

std::optional<size_t> TabModel::FindFrame(WindowId frame) const {
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].frame == frame) return i;
  return std::nullopt;
}

std::vector<ProcessId> TabModel::PendingProcesses() const {
  std::vector<ProcessId> out;
  for (const auto& p : pending_)
    if (p.process != kUnknownProcess) out.push_back(p.process);
  return out;
}

}  // namespace verev::hall
