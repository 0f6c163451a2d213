// The notice is one line from the statistics server, and "Statistic.ini" holds
// what the player's machine remembers of it. Whatever both say, the fields keep
// their limits, what is stored for an accepted notice is a line of it that
// the repeat filter recognises again, and the shown body is cut cleanly.
#include <cstddef>
#include <cstdint>

#include "base/fuzz_input.h"
#include "net/notice.h"

using namespace verev;
using namespace verev::net;

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void CheckFields(const Notice& n) {
  VEREV_FUZZ_CHECK(n.id.size() <= kNoticeIdLimit && n.lastDay.size() <= kNoticeLastDayLimit);
  VEREV_FUZZ_CHECK(n.title.size() <= kNoticeTitleLimit && n.link.size() <= kNoticeLinkLimit);
  VEREV_FUZZ_CHECK(n.body.size() <= kNoticeBodyLimit && n.pictureUrl.size() <= kNoticePictureLimit);
  for (const u16* field : {&n.id, &n.lastDay, &n.title, &n.link, &n.body, &n.pictureUrl})
    VEREV_FUZZ_CHECK(field->find(u'|') == u16::npos);
}

void CheckCut(u16view body, size_t units) {
  const u16 cut = CutNoticeBody(body, units);
  VEREV_FUZZ_CHECK(cut.ends_with(u"..."));
  const u16view kept = u16view(cut).substr(0, cut.size() - 3);
  VEREV_FUZZ_CHECK(kept.size() <= units && body.starts_with(kept));
  // A pair is never split (a lone half may stay as the text had it).
  if (kept.size() < body.size() && !kept.empty())
    VEREV_FUZZ_CHECK(!(IsHighSurrogate(kept.back()) && IsLowSurrogate(body[kept.size()])));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const u16 popInfo = in.Field();
  const u16 popEnable = in.Field();
  const u16 today = in.Field();
  const u16 text = in.RestText();

  const std::optional<Notice> parsed = ParseNotice(text);
  if (parsed) CheckFields(*parsed);

  const NoticeDecision decision = DecideNotice(text, popInfo, popEnable, today);
  if (decision.notice) {
    VEREV_FUZZ_CHECK(parsed && *decision.notice == *parsed);
    VEREV_FUZZ_CHECK(decision.write.popEnable == u16(kPopEnableShowAgain));
    const u16& stored = decision.write.popInfo.value();
    VEREV_FUZZ_CHECK(!stored.empty() && text.find(stored) != u16::npos);
    VEREV_FUZZ_CHECK(stored.find(u'\r') == u16::npos && stored.find(u'\n') == u16::npos);
    // Dismissed, the same text is not shown again, as read back through its limit.
    const u16 readBack = stored.substr(0, kPopInfoReadLimit);
    VEREV_FUZZ_CHECK(!DecideNotice(text, readBack, kPopEnableDismissed, today).notice);

    const NoticeLayoutKind kind = ChooseNoticeLayout(*decision.notice);
    for (bool decoded : {false, true}) {
      const NoticeLayoutKind settled = SettleNoticeLayout(kind, decoded);
      const NoticeFrame frame = NoticeFrameFor(settled);
      (void)LayOutNotice(settled, *decision.notice, frame.width, frame.height);
    }
    CheckCut(decision.notice->body, kPictureLayoutBodyUnits);
    CheckCut(decision.notice->body, kTextLayoutBodyUnits);
  }

  CheckCut(text, popInfo.size());
  VEREV_FUZZ_CHECK(CompareDates(today, today) == 0);
  return 0;
}
