// What the hall hears from game processes, in any order: starts, account
// records as raw WM_COPYDATA blocks from named, unnamed and foreign senders,
// frames, process ends, and the player's closing and switching of tabs. After
// every step the tabs keep their rules (at most three, no record twice,
// the selection on a tab), and a hall left with no tab and no live process on
// its way is idle, so it ends instead of staying as an invisible window.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "base/fuzz_input.h"
#include "hall/hall_requests.h"
#include "hall/tab_model.h"
#include "protocol/account_record.h"
#include "protocol/hall_messages.h"

using namespace verev;
using namespace verev::hall;

namespace {

// Few records, so that the same one comes again often.
const u16 kRecords[] = {u"1\u670D-x-acct", u"1\u670D-x-bob", u"2\u670D-x-acct", u""};

// A WM_COPYDATA block as another process may send it: any length, any bytes,
// copied to a buffer of exactly that size so a read past it is caught. An
// empty block comes without data, and the hall refuses it.
std::optional<u16> ReceivedRecord(fuzz::Input& in) {
  const uint8_t kind = in.Byte();
  if (kind < 0xC0) {
    const std::vector<uint8_t> block = protocol::AccountRecordBytes(kRecords[kind % 4]);
    return *protocol::DecodeAccountRecord(block.data(), block.size());
  }
  const std::string_view raw = in.Bytes(kind - 0xC0);
  const std::vector<uint8_t> block(raw.begin(), raw.end());
  const std::optional<u16> record =
      protocol::DecodeAccountRecord(block.empty() ? nullptr : block.data(), block.size());
  VEREV_FUZZ_CHECK(record.has_value() == !block.empty());
  if (record) VEREV_FUZZ_CHECK(record->size() <= block.size() / 2 && record->find(u'\0') == u16::npos);
  return record;
}

struct World {
  TabModel model;
  std::set<ProcessId> live;  // every process that exists, started by the hall or not
  WindowId nextFrame = 1;

  ProcessId Pick(fuzz::Input& in) const {
    if (live.empty()) return kUnknownProcess;
    return *std::next(live.begin(), in.Byte() % live.size());
  }
};

void Check(const World& w) {
  const TabModel& m = w.model;
  VEREV_FUZZ_CHECK(m.Count() <= static_cast<size_t>(protocol::kMaxTabs));
  VEREV_FUZZ_CHECK(m.Empty() ? m.Selected() == 0 : m.Selected() < m.Count());
  for (size_t i = 0; i < m.Count(); ++i)
    for (size_t j = i + 1; j < m.Count(); ++j)
      VEREV_FUZZ_CHECK(m.At(i).record.empty() || m.At(i).record != m.At(j).record);
  // A dead process is never waited for.
  const std::vector<ProcessId> pending = m.PendingProcesses();
  for (ProcessId p : pending) VEREV_FUZZ_CHECK(w.live.count(p) == 1);
  if (m.Empty() && pending.empty()) VEREV_FUZZ_CHECK(m.Idle());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  World w;
  while (!in.Empty()) {
    switch (in.Byte() % 8) {
      case 0: {  // the player asks for a new tab; the hall starts a process
        if (DecideNewLogin(1, w.model.TabsAndStarting()) != NewLoginAction::kStartTab) break;
        const ProcessId p = 1 + in.Byte() % 16;  // ids are reused once free
        if (w.live.count(p)) break;
        w.live.insert(p);
        w.model.ProcessStarted(p);
        break;
      }
      case 1: {  // a record from a live process, a foreign one, or no named window
        const uint8_t who = in.Byte();
        ProcessId sender = kUnknownProcess;
        if (who % 3 == 1) sender = w.Pick(in);
        if (who % 3 == 2) {
          sender = 100 + in.Byte() % 4;
          w.live.insert(sender);
        }
        const std::optional<u16> received = ReceivedRecord(in);
        if (!received) break;
        const u16& record = *received;
        const bool held = [&] {
          for (const Tab& t : w.model.Tabs())
            if (t.record == record) return true;
          return false;
        }();
        const bool accepted = w.model.RegisterRecord(sender, record);
        if (held) VEREV_FUZZ_CHECK(!accepted);
        break;
      }
      case 2: {  // a frame announces itself, from a live process or from none the hall can name
        const bool full = w.model.Count() == static_cast<size_t>(protocol::kMaxTabs);
        const std::optional<size_t> index = w.model.AddTab(w.nextFrame++, in.Byte() % 2 ? w.Pick(in) : kUnknownProcess);
        VEREV_FUZZ_CHECK(index.has_value() == !full);
        if (index) VEREV_FUZZ_CHECK(*index == w.model.Count() - 1 && w.model.Selected() == *index);
        break;
      }
      case 3: {  // a process ends
        const ProcessId p = w.Pick(in);
        if (p == kUnknownProcess) break;
        w.live.erase(p);
        w.model.ProcessGone(p);
        break;
      }
      case 4:
        if (!w.model.Empty()) w.model.RemoveTab(in.Byte() % w.model.Count());
        break;
      case 5: {
        const size_t i = in.Byte() % 4;
        VEREV_FUZZ_CHECK(w.model.Select(i) == (i < w.model.Count()));
        break;
      }
      case 6: w.model.AdvanceSelection(); break;
      case 7: (void)w.model.Caption(in.Byte()); break;
    }
    Check(w);
  }
  return 0;
}
