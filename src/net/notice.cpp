/*
 * Turns the server's notice line and the stored settings into decisions and actions for the popup.
 * DecideNotice chains the repeat filter, ParseNotice and the last-day check, and the layout
 * functions map the accepted fields to a frame and labels. NoticeCycle holds the popup's state and
 * answers each event with NoticeActions. Before Start, every event does nothing.
 */
#include "net/notice.h"

#include <algorithm>
#include <array>
#include <limits>

#include "res/resource.h"

namespace verev::net {
namespace {

constexpr size_t kNoticeFieldCount = 7;

// Returns the text before the first blank.
u16view BeforeBlank(u16view s) { return s.substr(0, s.find(u' ')); }

// The date part CompareDates looks at; too long a part is treated as no date.
u16view DatePart(u16view s) {
  const u16view part = BeforeBlank(s);
  return part.size() > kNoticeDateLimit ? u16view() : part;
}

bool AllDigits(u16view s, size_t minUnits, size_t maxUnits) {
  if (s.size() < minUnits || s.size() > maxUnits) return false;
  return std::all_of(s.begin(), s.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// Year, month and day as digits: what FormatNoticeDate writes, also without zeros.
bool IsDateShape(u16view date) {
  // Only the first two dashes split the text, and a third dash lands in the day part and fails
  // AllDigits: "2024-5-9" passes, "2024-05-09-1" does not.
  const size_t dash1 = date.find(u'-');
  if (dash1 == u16view::npos) return false;
  const size_t dash2 = date.find(u'-', dash1 + 1);
  if (dash2 == u16view::npos) return false;
  return AllDigits(date.substr(0, dash1), 1, 4) && AllDigits(date.substr(dash1 + 1, dash2 - dash1 - 1), 1, 2) &&
         AllDigits(date.substr(dash2 + 1), 1, 2);
}

int Difference(int32_t later, int32_t earlier) {
  // Subtracting in 64 bits cannot overflow for any two int32_t values; the clamp then keeps the
  // sign when the result does not fit an int.
  const int64_t d = int64_t(later) - int64_t(earlier);
  return int(std::clamp<int64_t>(d, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One step of CompareDates: the part before the next '-' of each text, consumed.
// Answers the comparison when this step decides it.
std::optional<int> CompareDatePart(u16view& a, u16view& b) {
  const size_t dashA = a.find(u'-');
  const size_t dashB = b.find(u'-');
  // The checks on b come first. If neither text has a '-', the 0 returned here also ends
  // CompareDates, because the caller tests whether a value is present, not whether it is non-zero.
  if (dashB == u16view::npos) return dashA != u16view::npos ? -1 : 0;
  if (dashA == u16view::npos) return 1;
  const int32_t numberA = ParseLeadingInt(a.substr(0, dashA));
  const int32_t numberB = ParseLeadingInt(b.substr(0, dashB));
  a.remove_prefix(dashA + 1);
  b.remove_prefix(dashB + 1);
  if (numberA != numberB) return Difference(numberB, numberA);
  return std::nullopt;
}

// The first line that is not empty: a notice that starts with a line break must
// still leave something the repeat filter can find, or its dismissal is lost.
u16 FirstLine(u16view text) {
  // find_first_not_of gives npos for a text of only line breaks, and the min turns that into an
  // empty result; a CR LF, then "Sale", LF and "more" gives "Sale".
  const size_t start = std::min(text.size(), text.find_first_not_of(u"\r\n"));
  text.remove_prefix(start);
  return u16(text.substr(0, text.find_first_of(u"\r\n")));
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

std::optional<Notice> ParseNotice(u16view text) {
  static constexpr std::array<size_t, kNoticeFieldCount - 1> kLimits = {
      kNoticeIdLimit, kNoticeLastDayLimit, kNoticeTitleLimit, kNoticeLinkLimit, kNoticeBodyLimit, kNoticePictureLimit};
  std::array<u16view, kNoticeFieldCount - 1> fields;
  for (size_t i = 0; i < fields.size(); ++i) {
    const size_t bar = text.find(u'|');
    // A bar at the index equal to the limit still passes, so a title may hold exactly 63 units. A
    // later bar rejects the notice before any further field is read.
    if (bar == u16view::npos || bar > kLimits[i]) return std::nullopt;
    fields[i] = text.substr(0, bar);
    text.remove_prefix(bar + 1);
  }
  Notice notice;
  notice.id = u16(fields[0]);
  notice.lastDay = u16(fields[1]);
  notice.title = u16(fields[2]);
  notice.link = u16(fields[3]);
  notice.body = u16(fields[4]);
  notice.pictureUrl = u16(fields[5]);
  notice.repeatCount = ParseLeadingInt(text);
  return notice;
}

int CompareDates(u16view a, u16view b) {
  a = DatePart(a);
  b = DatePart(b);
  // Example: a is "2024-05-10" and b is "2024-05-11". Years and months are equal and consumed,
  // then the days give Difference(11, 10) = 1: today is past the last day.
  if (const std::optional<int> year = CompareDatePart(a, b)) return *year;
  if (const std::optional<int> month = CompareDatePart(a, b)) return *month;
  return Difference(ParseLeadingInt(b), ParseLeadingInt(a));
}

u16 FormatNoticeDate(int year, int month, int day) {
  const auto digits = [](int value, size_t width) {
    u16 s = FromAscii(std::to_string(value));
    if (s.size() < width) s.insert(0, width - s.size(), u'0');
    return s;
  };
  return digits(year, 4) + u"-" + digits(month, 2) + u"-" + digits(day, 2);
}

bool ShouldShowNotice(u16view text, u16view popInfo, u16view popEnable) {
  if (text.empty()) return false;
  // The stored PopInfo only has to appear somewhere in the text. An empty PopInfo would match
  // every text, so it counts as no record.
  if (popInfo.empty() || text.find(popInfo) == u16view::npos) return true;
  // Any PopEnable other than exactly "0", including an empty one, shows a recognised notice again.
  return popEnable != kPopEnableDismissed;
}

NoticeDecision DecideNotice(u16view text, u16view popInfo, u16view popEnable, u16view today) {
  NoticeDecision decision;
  // The filter runs before parsing, so a dismissed or empty text ends here and writes nothing.
  if (!ShouldShowNotice(text, popInfo, popEnable)) return decision;
  std::optional<Notice> notice = ParseNotice(text);
  if (!notice) return decision;
  // The shape check sees the whole text before the first blank, while CompareDates drops a date
  // part longer than 15 units. A positive comparison means today is after the last day and refuses
  // the notice; on the last day itself it is still shown.
  if (!IsDateShape(BeforeBlank(notice->lastDay)) || CompareDates(notice->lastDay, today) > 0) return decision;
  decision.notice = std::move(notice);
  // The first non-empty line is a part of the text, so the filter finds it again on the next
  // fetch.
  decision.write.popInfo = FirstLine(text);
  decision.write.popEnable = kPopEnableShowAgain;
  return decision;
}

u16 CutNoticeBody(u16view body, size_t units) {
  size_t cut = std::min(units, body.size());
  // A body that fits whole is kept as it is, even one ending in a high surrogate; only a cut
  // inside the body moves back. With units 54 and body[53] a high surrogate, 53 units are kept
  // before the "...".
  if (cut > 0 && cut < body.size() && IsHighSurrogate(body[cut - 1])) --cut;
  return u16(body.substr(0, cut)) + u"...";
}

NoticeLayoutKind ChooseNoticeLayout(const Notice& notice) {
  if (notice.pictureUrl.empty()) return NoticeLayoutKind::kTextOnly;
  return notice.body.empty() ? NoticeLayoutKind::kPictureOnly : NoticeLayoutKind::kPictureAndText;
}

NoticeLayoutKind SettleNoticeLayout(NoticeLayoutKind chosen, bool pictureDecoded) {
  return LayoutNeedsPicture(chosen) && !pictureDecoded ? NoticeLayoutKind::kTextOnly : chosen;
}

bool LayoutNeedsPicture(NoticeLayoutKind kind) { return kind != NoticeLayoutKind::kTextOnly; }

NoticeFrame NoticeFrameFor(NoticeLayoutKind kind) {
  switch (kind) {
    case NoticeLayoutKind::kPictureAndText:
      return {0, 3, 3, 3, 0, IDP_BTN_SMALL_CLOSE, IDP_NOTICE_BG1, false, 250, 191};
    case NoticeLayoutKind::kPictureOnly:
      return {0, 0, 0, 1, 0, IDP_BTN_CLOSE_TEXT, IDP_NOTICE_BG2, true, 160, 212};
    case NoticeLayoutKind::kTextOnly:
      break;
  }
  return {0, 3, 3, 3, 0, IDP_BTN_SMALL_CLOSE, IDP_NOTICE_BG3, false, 250, 167};
}

NoticeLayout LayOutNotice(NoticeLayoutKind kind, const Notice& notice, int width, int height) {
  const auto title = [&](skin::Box box) {
    return NoticeLabel{IDC_NOTICE_TITLE, box,  NoticeLabelContent::kText, notice.title, kNoticeTitleColour,
                       kNoticeTitleWeight, true, true};
  };
  const auto text = [&](skin::Box box, size_t units) {
    return NoticeLabel{IDC_NOTICE_TEXT, box, NoticeLabelContent::kText, CutNoticeBody(notice.body, units),
                       kNoticeTextColour, 0, true, true};
  };
  const auto link = [](skin::Box box) {
    return NoticeLabel{IDC_NOTICE_LINK, box, NoticeLabelContent::kTemplateText, u16(), kNoticeTextColour, 0, true,
                       true};
  };

  const auto centred = [](NoticeLabel label) {
    label.centred = true;
    return label;
  };

  NoticeLayout layout;
  layout.kind = kind;
  switch (kind) {
    case NoticeLayoutKind::kPictureAndText:
      layout.labels = {
          {IDC_NOTICE_PICTURE, {15, 67, 75, 80}, NoticeLabelContent::kPicture, u16(), 0, 0, false, false},
          title({100, 48, width - 120, 15}),
          text({100, 68, width - 116, 13}, kPictureLayoutBodyUnits),
          link({195, 168, 42, 13}),
      };
      break;
    case NoticeLayoutKind::kPictureOnly:
      layout.labels = {
          {IDC_NOTICE_TEXT, {-3, 22, width + 3, height - 22}, NoticeLabelContent::kPicture, u16(), 0, 0, true, false},
      };
      layout.hidden = {IDC_NOTICE_PICTURE, IDC_NOTICE_TITLE, IDC_NOTICE_LINK};
      break;
    case NoticeLayoutKind::kTextOnly:
      layout.labels = {
          centred(title({0, 45, width, 15})),
          text({18, 65, width - 34, 13}, kTextLayoutBodyUnits),
          link({195, 145, 42, 13}),
      };
      layout.hidden = {IDC_NOTICE_PICTURE};
      break;
  }
  return layout;
}

skin::Point NoticeWindowPos(const skin::Rect& workArea, int width, int height) {
  return {workArea.right - width, workArea.bottom - height};
}

std::optional<NoticeTimings> ParseNoticeTimings(u16view text) {
  constexpr uint32_t kLongest = 86400000;  // a day
  std::array<uint32_t, 3> values{};
  for (size_t i = 0; i < values.size(); ++i) {
    const size_t comma = text.find(u',');
    const u16view part = text.substr(0, comma);
    // The first two parts must end at a comma and the last must not: "1000,2000" fails at its
    // second part, and "1,2,3,4" at its third.
    if ((comma == u16view::npos) != (i + 1 == values.size())) return std::nullopt;
    // At most eight digits keep the value below 100,000,000, so it cannot overflow before the
    // one-day cap is checked.
    if (part.empty() || part.size() > 8) return std::nullopt;
    uint32_t value = 0;
    for (char16_t c : part) {
      if (c < u'0' || c > u'9') return std::nullopt;
      value = value * 10 + static_cast<uint32_t>(c - u'0');
    }
    if (value == 0 || value > kLongest) return std::nullopt;
    values[i] = value;
    if (comma != u16view::npos) text.remove_prefix(comma + 1);
  }
  return NoticeTimings{values[0], values[1], values[2]};
}

NoticeActions NoticeCycle::Start(const std::optional<Notice>& notice) {
  NoticeActions actions;
  // Only the first Start counts; later calls answer no actions.
  if (state_ != NoticeState::kCreated) return actions;
  if (!notice) {
    // A rejected notice is collapsed at once so it is never seen, then ends through its own posted
    // minimise; OnMinimizeCommand closes it from kClosing without writing PopEnable.
    state_ = NoticeState::kClosing;
    actions.collapse = true;
    actions.postMinimize = true;
    return actions;
  }
  state_ = NoticeState::kVisible;
  repeatCount_ = notice->repeatCount;
  link_ = notice->link;
  actions.placeAtCorner = true;
  actions.startTimer = TimerStart{kNoticeVisibleTimer, timings_.visibleMs};
  return actions;
}

NoticeActions NoticeCycle::OnTimer(unsigned id) {
  NoticeActions actions;
  if (id == kNoticeVisibleTimer && state_ == NoticeState::kVisible) {
    actions.stopVisibleTimer = true;
    // showCount_ starts at 1, so a repeat count of 3 gives three showings in all, and 0 or less
    // gives one. The natural end writes PopEnable "1".
    if (showCount_ < repeatCount_) {
      state_ = NoticeState::kWaiting;
      actions.hide = true;
      actions.startTimer = TimerStart{kNoticeRepeatTimer, timings_.repeatMs};
    } else {
      state_ = NoticeState::kClosed;
      actions.endDialog = true;
      actions.popEnable = kPopEnableShowAgain;
    }
  } else if (id == kNoticeRepeatTimer && state_ == NoticeState::kWaiting) {
    // The repeat timer only acts while the popup is waiting, so one arriving after closing is
    // ignored.
    state_ = NoticeState::kVisible;
    ++showCount_;
    actions.stopRepeatTimer = true;
    actions.showIfHallVisible = true;
    actions.startTimer = TimerStart{kNoticeVisibleTimer, timings_.visibleMs};
  }
  return actions;
}

NoticeActions NoticeCycle::OnCloseButton() {
  // In kClosing the close button ends the popup the way the minimise command does, without the
  // dismissal's settings write.
  if (state_ == NoticeState::kClosing) return OnMinimizeCommand();
  return Dismiss();
}

NoticeActions NoticeCycle::OnMinimizeCommand() {
  NoticeActions actions;
  if (state_ == NoticeState::kClosed || state_ == NoticeState::kCreated) return actions;
  state_ = NoticeState::kClosed;
  actions.stopVisibleTimer = true;
  actions.stopRepeatTimer = true;
  actions.endDialog = true;
  return actions;
}

NoticeActions NoticeCycle::OnClick() {
  // Read before Dismiss, which changes the state. The link opens only from a shown notice, and
  // only when IsWebAddress accepts it.
  const bool shown = state_ == NoticeState::kVisible || state_ == NoticeState::kWaiting;
  NoticeActions actions = Dismiss();
  if (shown && IsWebAddress(link_)) actions.openLink = link_;
  return actions;
}

// The player is done with this notice: it stays away until the server publishes
// another one. Both timers stop, so a dismissal while hidden cannot bring it back.
NoticeActions NoticeCycle::Dismiss() {
  NoticeActions actions;
  if (state_ != NoticeState::kVisible && state_ != NoticeState::kWaiting) return actions;
  state_ = NoticeState::kClosed;
  actions.stopVisibleTimer = true;
  actions.stopRepeatTimer = true;
  actions.endDialog = true;
  actions.popEnable = kPopEnableDismissed;
  return actions;
}

}  // namespace verev::net
