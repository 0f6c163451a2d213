/*
 * Tests TabModel by replaying event sequences (starts, record registrations, frames, process ends
 * and tab closes) and then checking captions, frames, selection and pending processes. A scenario
 * table covers how records reach the frame of their own process. Other tests cover refusing exact
 * duplicates only, selection after a close, wrapping, lookups, idleness, the bound on anonymous
 * records and the tab limit.
 */
#include "hall/tab_model.h"

#include <gtest/gtest.h>

#include <string>

namespace verev::hall {
namespace {

// One step of what the hall hears, in arrival order.
struct Event {
  // Only some fields matter for each kind: record and accepted for kRecord, frame for kFrame,
  // index for kClose; process is used by every kind except kClose.
  enum Kind { kStart, kRecord, kFrame, kGone, kClose } kind;
  ProcessId process = 0;
  u16 record;           // kRecord
  WindowId frame = 0;   // kFrame
  size_t index = 0;     // kClose
  bool accepted = true; // kRecord: the expected answer
};

// The builders below fill Event by position, so their argument order must follow the field order
// declared above.
Event Start(ProcessId p) { return {Event::kStart, p}; }
Event Record(ProcessId p, u16 r, bool accepted = true) {
  return {Event::kRecord, p, std::move(r), 0, 0, accepted};
}
Event Frame(ProcessId p, WindowId f) { return {Event::kFrame, p, u16(), f}; }
Event Gone(ProcessId p) { return {Event::kGone, p}; }
Event Close(size_t i) { return {Event::kClose, 0, u16(), 0, i}; }

struct Scenario {
  const char* name;
  std::vector<Event> events;
  std::vector<u16> captions;  // of the tabs, in tab order
  std::vector<WindowId> frames;
  size_t selected;
  std::vector<ProcessId> pending;
};

// Only kRecord results are checked, with the scenario name and event index in the failure message.
// The results of AddTab, ProcessGone and RemoveTab are ignored.
void Play(TabModel& m, const Scenario& s) {
  for (size_t n = 0; n < s.events.size(); ++n) {
    const Event& e = s.events[n];
    switch (e.kind) {
      case Event::kStart: m.ProcessStarted(e.process); break;
      case Event::kRecord:
        EXPECT_EQ(m.RegisterRecord(e.process, e.record), e.accepted) << s.name << ", event " << n;
        break;
      case Event::kFrame: m.AddTab(e.frame, e.process); break;
      case Event::kGone: m.ProcessGone(e.process); break;
      case Event::kClose: m.RemoveTab(e.index); break;
    }
  }
}

TEST(TabModel, TiesEveryRecordToItsOwnProcess) {
  const u16 a = u"3服-一区-alice", b = u"3服-一区-bob", c = u"7服-二区-carol";
  // As one trace: in "logins finish in the opposite order", process 20 registers b before process
  // 10 registers a. Frame 100 still takes a because it belongs to process 10. The last tab added,
  // index 1, ends up selected.
  const Scenario scenarios[] = {
      {"ordinary flow", {Start(10), Record(10, a), Frame(10, 100)}, {a}, {100}, 0, {}},
      {"logins finish in the opposite order to their frames",
       {Start(10), Start(20), Record(20, b), Record(10, a), Frame(10, 100), Frame(20, 200)},
       {a, b}, {100, 200}, 1, {}},
      {"frames arrive in the opposite order to the logins",
       {Start(10), Start(20), Record(10, a), Record(20, b), Frame(20, 200), Frame(10, 100)},
       {b, a}, {200, 100}, 1, {}},
      {"a login whose frame never came no longer blocks once its process is gone",
       {Start(10), Record(10, a), Gone(10), Start(20), Record(20, a), Frame(20, 200)},
       {a}, {200}, 0, {}},
      {"a process still alive keeps its account",
       {Start(10), Record(10, a), Start(20), Record(20, a, false), Frame(20, 200)},
       {u""}, {200}, 0, {10}},
      {"a dead process's record does not caption a later frame",
       {Start(10), Record(10, a), Gone(10), Start(20), Frame(20, 200)}, {u""}, {200}, 0, {}},
      {"the end of a tab's process leaves the tab and its record",
       {Start(10), Record(10, a), Frame(10, 100), Gone(10), Start(20), Record(20, a, false)},
       {a}, {100}, 0, {20}},
      {"senders that do not name themselves are paired in arrival order",
       {Record(0, a), Record(0, b), Frame(0, 100), Frame(0, 200)}, {a, b}, {100, 200}, 1, {}},
      {"a frame whose process sent its record anonymously takes the oldest anonymous record",
       {Start(10), Record(0, a), Frame(10, 100)}, {a}, {100}, 0, {}},
      {"a named record is never handed to another process's frame",
       {Start(10), Start(20), Record(20, b), Frame(10, 100)}, {u""}, {100}, 0, {20}},
      {"a sender the hall did not start is still tracked",
       {Record(30, c), Frame(30, 300)}, {c}, {300}, 0, {}},
      {"a second login of the same process replaces its first record",
       {Start(10), Record(10, a), Record(10, b), Start(20), Record(20, a), Frame(10, 100)},
       {b}, {100}, 0, {20}},
      {"closing a tab frees its account",
       {Start(10), Record(10, a), Frame(10, 100), Start(20), Record(20, b), Frame(20, 200),
        Close(0), Start(30), Record(30, a), Frame(30, 300)},
       {b, a}, {200, 300}, 1, {}},
      {"the same process id started again drops the earlier leftovers",
       {Start(10), Record(10, a), Start(10), Record(10, a), Frame(10, 100)}, {a}, {100}, 0, {}},
  };
  // Each scenario starts from a fresh model. Captions are read through Caption, the same view the
  // hall shows on its tabs.
  for (const auto& s : scenarios) {
    TabModel m;
    Play(m, s);
    std::vector<u16> captions;
    std::vector<WindowId> frames;
    for (size_t i = 0; i < m.Count(); ++i) {
      captions.emplace_back(m.Caption(i));
      frames.push_back(m.At(i).frame);
    }
    EXPECT_EQ(captions, s.captions) << s.name;
    EXPECT_EQ(frames, s.frames) << s.name;
    EXPECT_EQ(m.Selected(), s.selected) << s.name;
    EXPECT_EQ(m.PendingProcesses(), s.pending) << s.name;
  }
}

// Each pair is tried twice: once with the held record still pending and once after it has moved
// into a tab, because IsHeld searches both lists. Only unit-for-unit equal pairs are refused,
// including two empty records.
TEST(TabModel, RefusesOnlyExactDuplicates) {
  struct Case {
    const char* name;
    u16 held;
    u16 incoming;
    bool accepted;
  };
  const Case cases[] = {
      {"same account, same server", u"3服-一区-alice", u"3服-一区-alice", false},
      {"same account, other server", u"3服-一区-alice", u"4服-一区-alice", true},
      {"letter case differs", u"3服-一区-alice", u"3服-一区-Alice", true},
      {"trailing blank", u"3服-一区-alice", u"3服-一区-alice ", true},
      {"prefix of a held record", u"3服-一区-alice", u"3服-一区-alic", true},
      {"full-width and ASCII digits differ", u"3服-一区-a", u"３服-一区-a", true},
      {"empty record held twice", u"", u"", false},
  };
  for (const auto& c : cases) {
    for (bool asTab : {false, true}) {
      TabModel m;
      m.ProcessStarted(1);
      ASSERT_TRUE(m.RegisterRecord(1, c.held)) << c.name;
      // AddTab moves process 1's record out of pending_ and into the tab.
      if (asTab) m.AddTab(11, 1);
      m.ProcessStarted(2);
      EXPECT_EQ(m.RegisterRecord(2, c.incoming), c.accepted) << c.name << (asTab ? " (tab)" : " (pending)");
    }
  }
}

// After the refusal, process 2's entry still has no record. Its frame therefore gets an empty
// caption, and only process 1 stays pending.
TEST(TabModel, ARefusedRecordLeavesEverythingAsItWas) {
  TabModel m;
  m.ProcessStarted(1);
  m.RegisterRecord(1, u"r");
  m.ProcessStarted(2);
  ASSERT_FALSE(m.RegisterRecord(2, u"r"));
  // Process 2's frame must not inherit process 1's record.
  m.AddTab(22, 2);
  EXPECT_EQ(m.Caption(0), u"");
  EXPECT_EQ(m.PendingProcesses(), std::vector<ProcessId>{1});
}

std::vector<WindowId> FramesOf(const TabModel& m) {
  std::vector<WindowId> out;
  for (const auto& t : m.Tabs()) out.push_back(t.frame);
  return out;
}

// Three tabs are built, and one is closed. For example, closing index 1 of 3 leaves frames 100 and
// 102 and selects index 1, whatever was selected before.
TEST(TabModel, ClosingATabShiftsBothListsAndSelectsByTheRule) {
  struct Case {
    size_t count;
    size_t selected;
    size_t close;
    std::vector<WindowId> frames;
    size_t newSelected;
  };
  const Case cases[] = {
      {3, 2, 1, {100, 102}, 1},  // the former index 2 moves to 1 and is selected
      {3, 0, 2, {100, 101}, 1},  // closing the last selects the new last
      {3, 0, 1, {100, 102}, 1},  // the selection follows the closed index, not the old selection
      {3, 2, 0, {101, 102}, 0},
      {2, 0, 0, {101}, 0},
      {2, 1, 1, {100}, 0},
      {1, 0, 0, {}, 0},
      {3, 2, 2, {100, 101}, 1},  // closing the selected last tab selects the new last
  };
  for (const auto& c : cases) {
    TabModel m;
    // Process i+1 registers "rec"+i and gets frame 100+i. Each record can then be recovered from
    // its frame minus 100.
    for (size_t i = 0; i < c.count; ++i) {
      m.ProcessStarted(ProcessId(i + 1));
      m.RegisterRecord(ProcessId(i + 1), u"rec" + FromAscii(std::to_string(i)));
      m.AddTab(100 + i, ProcessId(i + 1));
    }
    ASSERT_TRUE(m.Select(c.selected));
    const Tab removed = m.RemoveTab(c.close);
    const std::string ctx = "close " + std::to_string(c.close) + " of " + std::to_string(c.count);
    EXPECT_EQ(removed.frame, 100 + c.close) << ctx;
    EXPECT_EQ(removed.record, u"rec" + FromAscii(std::to_string(c.close))) << ctx;
    EXPECT_EQ(FramesOf(m), c.frames) << ctx;
    EXPECT_EQ(m.Selected(), c.newSelected) << ctx;
    for (size_t i = 0; i < m.Count(); ++i)  // captions moved with their frames
      EXPECT_EQ(m.Caption(i), u"rec" + FromAscii(std::to_string(m.At(i).frame - 100))) << ctx;
  }
}

// Tabs from process 0 take no record. After three tabs the last one, index 2, is selected, and
// advancing gives 0, 1, 2 and then 0 again.
TEST(TabModel, AdvanceSelectionWrapsAndNeedsTwoTabs) {
  TabModel m;
  EXPECT_FALSE(m.AdvanceSelection());
  m.AddTab(100, 0);
  EXPECT_FALSE(m.AdvanceSelection());
  EXPECT_EQ(m.Selected(), 0u);
  m.AddTab(101, 0);
  m.AddTab(102, 0);
  ASSERT_EQ(m.Selected(), 2u);
  const size_t expected[] = {0, 1, 2, 0};
  for (size_t want : expected) {
    EXPECT_TRUE(m.AdvanceSelection());
    EXPECT_EQ(m.Selected(), want);
  }
}

// Select(2) with two tabs fails and leaves the selection on the last tab added, index 1.
TEST(TabModel, SelectAndLookupsRejectMissingTabs) {
  TabModel m;
  EXPECT_FALSE(m.Select(0));
  EXPECT_EQ(m.Caption(0), u"");
  m.AddTab(100, 0);
  m.AddTab(101, 0);
  EXPECT_FALSE(m.Select(2));
  EXPECT_EQ(m.Selected(), 1u);
  EXPECT_EQ(m.Caption(5), u"");
  EXPECT_EQ(m.FindFrame(101), std::optional<size_t>(1));
  EXPECT_EQ(m.FindFrame(999), std::nullopt);
}

// Unknown id 6 releases nothing. Id 5 releases its pending entry, and the model becomes idle.
// Process 7's entry was taken by its tab, so its end releases nothing, while the tab keeps the
// model from being idle.
TEST(TabModel, IdleOnlyWhenNoTabAndNoProcessOnItsWay) {
  TabModel m;
  EXPECT_TRUE(m.Idle());
  m.ProcessStarted(5);
  EXPECT_FALSE(m.Idle());
  EXPECT_FALSE(m.ProcessGone(6));
  EXPECT_FALSE(m.Idle());
  EXPECT_TRUE(m.ProcessGone(5));
  EXPECT_TRUE(m.Idle());
  m.ProcessStarted(7);
  m.AddTab(70, 7);
  EXPECT_FALSE(m.HasPending());
  EXPECT_FALSE(m.ProcessGone(7));  // a tab's process: nothing to release
  EXPECT_FALSE(m.Idle());
  EXPECT_FALSE(m.ProcessGone(kUnknownProcess));
}

// A record whose sender names no window of a live process is tied to nothing
// that can be seen to end. Found by fuzzing: the hall's only game died at its
// login after registering that way, and the hall stayed for ever as an
// invisible window with its account blocked.
TEST(TabModel, AnonymousRecordsDoNotOutliveTheProcessesOnTheirWay) {
  // Each case ends by starting process 500 and registering `a`; refusal means `a` still waits
  // anonymously. Any named entry left, including foreign sender 30, keeps the anonymous records.
  // When no process was ever named, ProcessGone never runs, so the model is idle yet `a` is still
  // held.
  const u16 a = u"1服-x-acct";
  struct Case {
    const char* name;
    std::vector<Event> events;
    bool idle;
    bool stillHeld;  // is `a` refused to a new process?
  };
  const Case cases[] = {
      {"the only process on its way ends", {Start(100), Record(0, a), Gone(100)}, true, false},
      {"another process is still on its way", {Start(10), Start(20), Record(0, a), Gone(10)}, false, true},
      {"the last of them ends", {Start(10), Start(20), Record(0, a), Gone(10), Gone(20)}, true, false},
      {"a foreign named sender is still alive", {Start(10), Record(30, u"9服-y-z"), Record(0, a), Gone(10)},
       false, true},
      {"no process was ever named", {Record(0, a)}, true, true},
  };
  for (const auto& c : cases) {
    TabModel m;
    Play(m, {c.name, c.events, {}, {}, 0, {}});
    EXPECT_EQ(m.Idle(), c.idle) << c.name;
    m.ProcessStarted(500);
    EXPECT_EQ(m.RegisterRecord(500, a), !c.stillHeld) << c.name;
  }
}

// Four anonymous records arrive while process 1 is pending, so r0 is dropped when r3 arrives.
// AddTab for owner 0 finds no owned record and takes the oldest anonymous one left, r1.
TEST(TabModel, AtMostMaxTabsAnonymousRecordsWaitTheOldestGoesFirst) {
  TabModel m;
  m.ProcessStarted(1);  // keeps the anonymous records from being let go
  const u16 records[] = {u"r0", u"r1", u"r2", u"r3"};
  for (const u16& r : records) ASSERT_TRUE(m.RegisterRecord(kUnknownProcess, r));
  m.ProcessStarted(2);
  EXPECT_TRUE(m.RegisterRecord(2, u"r0"));   // pushed out by r3
  m.ProcessStarted(3);
  EXPECT_FALSE(m.RegisterRecord(3, u"r1"));  // still waiting
  // The ones left still go to frames in arrival order.
  m.AddTab(100, 0);
  EXPECT_EQ(m.Caption(0), u"r1");
}

// Processes started faster than their frames came could make a fourth tab.
TEST(TabModel, NeverHoldsMoreThanMaxTabsTabs) {
  TabModel m;
  for (ProcessId p = 1; p <= 4; ++p) {
    m.ProcessStarted(p);
    ASSERT_TRUE(m.RegisterRecord(p, u"rec" + FromAscii(std::to_string(p))));
  }
  EXPECT_EQ(m.TabsAndStarting(), 4u);
  m.RegisterRecord(9, u"foreign");  // a sender the hall did not start takes no place
  EXPECT_EQ(m.TabsAndStarting(), 4u);
  for (ProcessId p = 1; p <= 3; ++p) EXPECT_EQ(m.AddTab(100 + p, p), std::optional<size_t>(p - 1));
  m.Select(1);
  EXPECT_EQ(m.AddTab(104, 4), std::nullopt);
  EXPECT_EQ(FramesOf(m), (std::vector<WindowId>{101, 102, 103}));
  EXPECT_EQ(m.Selected(), 1u);
  EXPECT_EQ(m.TabsAndStarting(), 4u);  // process 4 keeps its record until it ends
  EXPECT_TRUE(m.ProcessGone(4));
  EXPECT_EQ(m.TabsAndStarting(), 3u);
}

}  // namespace
}  // namespace verev::hall
