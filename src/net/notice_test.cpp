/*
 * Unit tests of the notice logic the popup builds on, none of which create windows. They cover
 * parsing the seven-field notice text, comparing dates, the repeat filter against the stored
 * PopInfo/PopEnable, and DecideNotice, which combines parse, date and filter and yields the INI
 * writes. They also cover cutting the body, choosing and sizing the layout, and placing the window
 * in the work area. NoticeCycle is driven as the popup drives it: Start first, then OnTimer,
 * OnClick, OnCloseButton or OnMinimizeCommand, each returning a NoticeActions that the window then
 * applies.
 */
#include "net/notice.h"

#include <gtest/gtest.h>

#include "res/resource.h"

namespace verev::net {
namespace {

// A fixed day keeps decisions independent of the clock. It equals the last day in kFields, which
// must still count as valid on that day.
constexpr char16_t kToday[] = u"2013-05-01";

// A string of n copies of one UTF-16 unit, used to hit length limits exactly.
u16 Units(size_t n, char16_t c = u'x') { return u16(n, c); }

// A notice whose fields are given; the repeat count is the rest of the text.
u16 NoticeText(const std::array<u16, 6>& fields, u16view rest = u"1") {
  u16 text;
  // Each of the six fields is followed by a separator, so the rest always lands in the seventh
  // field, the repeat count.
  for (const u16& f : fields) text += f + u"|";
  return text + u16(rest);
}

// The six fields in parse order: id, last day, title, link, body, picture URL. The non-ASCII title
// and body check that UTF-16 text passes through unchanged.
const std::array<u16, 6> kFields = {u"n7", u"2013-05-01", u"新服开启", u"http://www.vintro.test/news",
                                    u"今晚八点新服开启，欢迎各位玩家", u"http://img.vintro.test/a.jpg"};

TEST(NoticeParse, SevenFields) {
  const std::optional<Notice> n = ParseNotice(NoticeText(kFields, u"3"));
  ASSERT_TRUE(n);
  // All fields are kept as given, and the seventh is read as a number.
  EXPECT_EQ(*n, (Notice{kFields[0], kFields[1], kFields[2], kFields[3], kFields[4], kFields[5], 3}));
}

TEST(NoticeParse, SeparatorsAndRepeatCount) {
  const struct {
    u16 text;
    bool parsed;
    int32_t repeat;
  } cases[] = {
      {u"a|2013-05-01|t|l|b|p|2", true, 2},
      {u"a|2013-05-01|t|l|b|p|", true, 0},           // six separators, no count
      {u"a|2013-05-01|t|l|b|p| 4\r\n", true, 4},     // read like wtol
      {u"a|2013-05-01|t|l|b|p|5|extra|", true, 5},   // the seventh field runs to the end
      {u"a|2013-05-01|t|l|b|p", false, 0},           // five separators
      {u"a|2013-05-01|t|l|b", false, 0},
      {u"", false, 0},
      {u"||||||", true, 0},
  };
  // The parser needs at least six separators, and everything after the sixth is the repeat count.
  // The count is taken from the leading number, so blanks before it and text after it are
  // tolerated, and no digits give 0.
  for (const auto& c : cases) {
    const std::optional<Notice> n = ParseNotice(c.text);
    ASSERT_EQ(n.has_value(), c.parsed) << ToUtf8(c.text);
    if (n) {
      EXPECT_EQ(n->repeatCount, c.repeat) << ToUtf8(c.text);
    }
  }
}

TEST(NoticeParse, EmptyLinkAndPicture) {
  // Empty fields between adjacent separators stay empty strings rather than failing the parse.
  const std::optional<Notice> n = ParseNotice(u"n|2013-05-01|标题||正文||1");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->link, u"");
  EXPECT_EQ(n->pictureUrl, u"");
  EXPECT_EQ(n->body, u"正文");
}

TEST(NoticeParse, EachFieldAtItsLimitIsKeptAndOneUnitMoreRejectsTheNotice) {
  // Unit limits of the six text fields, in order. A field at its limit is kept whole; one unit
  // over rejects the whole notice instead of truncating it.
  const size_t limits[] = {31, 31, 63, 511, 511, 511};
  for (size_t i = 0; i < 6; ++i) {
    std::array<u16, 6> fields = kFields;
    fields[i] = Units(limits[i], u'字');
    const std::optional<Notice> atLimit = ParseNotice(NoticeText(fields));
    ASSERT_TRUE(atLimit) << "field " << i + 1;
    const u16* members[] = {&atLimit->id,   &atLimit->lastDay, &atLimit->title,
                            &atLimit->link, &atLimit->body,    &atLimit->pictureUrl};
    EXPECT_EQ(*members[i], fields[i]) << "field " << i + 1 << " kept whole";

    fields[i] += u"字";
    EXPECT_FALSE(ParseNotice(NoticeText(fields))) << "field " << i + 1 << " over its limit";
  }
}

// The date part before a blank is read only when it is at most 15 units long. In the 15-unit case,
// the day of "01xxxxx" is read from its leading number as 1.
TEST(NoticeDates, Compare) {
  const struct {
    u16 a;  // last day
    u16 b;  // today
    int expected;
  } cases[] = {
      {u"2013-05-01", u"2013-05-01", 0},
      {u"2013-05-01", u"2013-05-02", 1},
      {u"2013-05-01", u"2013-04-30", -1},
      {u"2013-05-01", u"2015-01-01", 2},     // years decide first: b's - a's
      {u"2013-05-01", u"2013-08-01", 3},     // then months
      {u"2013-05-01 23:59:59", u"2013-05-01", 0},  // a time of day is ignored
      {u"2013-05-01 23:59:59", u"2013-05-02", 1},
      {u"", u"2013-05-01", 1},               // no date: today counts as later
      {u"garbage", u"2013-05-01", 1},
      {u"2013-05", u"2013-05-01", 1},        // no second '-' in a
      {u"2013-05-01", u"2013", -1},          // no '-' in b
      {u"2013", u"2013", 0},
      {u"2013-05-01", u"2013-05", -1},       // no second '-' in b
      {u"2013-05", u"2013-05", 0},
      {u"2013-05-01xxxxxx", u"2013-05-01", 1},  // 16 units before the blank: no date
      {u"2013-05-01xxxxx", u"2013-05-01", 0},   // 15 units: compared, the day reads 1
  };
  // CompareDates returns the first non-zero difference of today minus last day: years, then
  // months, then days. For example, two years apart gives 2 whatever the months. An unreadable
  // last day alone gives 1, an unreadable today alone gives -1, and two unreadable dates compare
  // as 0.
  for (const auto& c : cases) {
    EXPECT_EQ(CompareDates(c.a, c.b), c.expected) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
  }
}

// Month and day are padded to two digits, so today's text has the same shape as a notice's last
// day.
TEST(NoticeDates, TodayIsZeroPadded) {
  EXPECT_EQ(FormatNoticeDate(2013, 5, 1), u"2013-05-01");
  EXPECT_EQ(FormatNoticeDate(2024, 12, 31), u"2024-12-31");
}

TEST(NoticeFilter, RepeatFilter) {
  const u16 text = NoticeText(kFields);
  const struct {
    u16 fetched;
    u16 popInfo;
    u16 popEnable;
    bool show;
  } cases[] = {
      {u"", u"", u"", false},
      {u"", u"x", u"1", false},
      {text, u"", u"0", true},                      // nothing stored: new
      {text, u"other|notice", u"0", true},          // a different notice
      {text, text, u"0", false},                    // dismissed
      {text, text, u"1", true},
      {text, text, u"", true},
      {text, text, u"00", true},                    // only exactly "0" dismisses
      {text + u"\r\n", text, u"0", false},          // stored text inside the new one: the same
      {u"prefix " + text, text.substr(3, 20), u"0", false},
  };
  // A notice is shown unless the fetched text is empty, or the stored PopInfo is non-empty, occurs
  // anywhere in the fetched text and PopEnable is exactly "0". Matching by containment lets a
  // trailing line break or surrounding text still count as the same notice.
  for (const auto& c : cases) {
    EXPECT_EQ(ShouldShowNotice(c.fetched, c.popInfo, c.popEnable), c.show)
        << ToUtf8(c.fetched) << " / " << ToUtf8(c.popInfo) << " / " << ToUtf8(c.popEnable);
  }
}

TEST(NoticeDecision, AcceptedNoticeIsRememberedWithPopEnableOne) {
  const u16 text = NoticeText(kFields, u"2\r\n");
  const NoticeDecision d = DecideNotice(text, u"", u"", kToday);
  // The stored PopInfo stops before the line break of the fetched text. PopEnable 1 marks the
  // notice as shown but not dismissed.
  ASSERT_TRUE(d.notice);
  EXPECT_EQ(d.notice->title, u"新服开启");
  // The line break stays out of the INI value; what is stored still occurs in
  // the fetched text, so the same notice is recognised next time.
  EXPECT_EQ(d.write, (NoticeSettingsWrite{NoticeText(kFields, u"2"), u16(u"1")}));
  EXPECT_FALSE(ShouldShowNotice(text, *d.write.popInfo, u"0"));
}

// Found by fuzzing: a text that starts with a line break was remembered as an
// empty PopInfo, which every text "contains" nowhere, so a dismissal never held.
TEST(NoticeDecision, ADismissalHoldsForATextThatStartsWithALineBreak) {
  const u16 text = u"\r\n" + NoticeText(kFields, u"2");
  const NoticeDecision d = DecideNotice(text, u"", u"", kToday);
  ASSERT_TRUE(d.notice);
  EXPECT_EQ(d.write.popInfo, NoticeText(kFields, u"2"));
  // With PopInfo holding the text after the leading break, PopEnable 0 now rejects the same
  // fetched text.
  EXPECT_FALSE(DecideNotice(text, *d.write.popInfo, u"0", kToday).notice);
}

TEST(NoticeDecision, ServerTextCannotAddLinesToTheSettingsFile) {
  const u16 text = NoticeText(kFields, u"1\r\nShortKey=0") + u"\nPopEnable=1";
  const NoticeDecision d = DecideNotice(text, u"", u"", kToday);
  ASSERT_TRUE(d.write.popInfo);
  // Everything from the first line break on is left out of PopInfo, so a second key line in the
  // served text never reaches the settings file.
  EXPECT_EQ(*d.write.popInfo, NoticeText(kFields, u"1"));
}

TEST(NoticeDecision, RejectedNoticesWriteNothing) {
  // Each variant changes only the last day. A notice is shown only when it parses, its last day is
  // year-month-day and today is not past it; otherwise no setting is written.
  std::array<u16, 6> timeOfDay = kFields;
  timeOfDay[1] = u"2013-05-01 18:30:00";
  std::array<u16, 6> expired = kFields;
  expired[1] = u"2013-04-30";
  std::array<u16, 6> yearOnly = kFields;  // CompareDates alone would let this through
  yearOnly[1] = u"2099-05";
  std::array<u16, 6> noDate = kFields;
  noDate[1] = u"";
  std::array<u16, 6> words = kFields;
  words[1] = u"2099-May-01";
  const u16 text = NoticeText(kFields);

  const struct {
    const char* what;
    u16 text;
    u16 popInfo;
    u16 popEnable;
    u16 today;
    bool shown;
  } cases[] = {
      {"valid until the end of its last day", NoticeText(timeOfDay), u"", u"", u"2013-05-01", true},
      {"a day later", NoticeText(timeOfDay), u"", u"", u"2013-05-02", false},
      {"expired", NoticeText(expired), u"", u"", kToday, false},
      {"not year-month-day", NoticeText(yearOnly), u"", u"", kToday, false},
      {"empty last day", NoticeText(noDate), u"", u"", kToday, false},
      {"month in words", NoticeText(words), u"", u"", kToday, false},
      {"five separators", u"n|2013-05-01|t|l|b|p", u"", u"", kToday, false},
      {"dismissed", text, text, u"0", kToday, false},
      {"shown out before", text, text, u"1", kToday, true},
      {"no text", u"", u"", u"", kToday, false},
  };
  for (const auto& c : cases) {
    const NoticeDecision d = DecideNotice(c.text, c.popInfo, c.popEnable, c.today);
    EXPECT_EQ(d.notice.has_value(), c.shown) << c.what;
    // A decision either shows the notice and writes both settings, or does neither.
    EXPECT_EQ(d.write.popInfo.has_value(), c.shown) << c.what;
    EXPECT_EQ(d.write.popEnable.has_value(), c.shown) << c.what;
  }
}

TEST(NoticeBody, CutAfterTheLayoutsLengthThenDotsAlways) {
  const struct {
    u16 body;
    size_t units;
    u16 expected;
  } cases[] = {
      {Units(54, u'字'), 54, Units(54, u'字') + u"..."},  // exactly 54: whole, with dots
      {Units(55, u'字'), 54, Units(54, u'字') + u"..."},
      {Units(71, u'a'), 71, Units(71, u'a') + u"..."},
      {Units(72, u'a'), 71, Units(71, u'a') + u"..."},
      {u"短", 54, u"短..."},
      {u"", 71, u"..."},
      // A character outside the basic plane across the cut is left out whole.
      {Units(53, u'a') + u"\U0001F600b", 54, Units(53, u'a') + u"..."},
      {Units(52, u'a') + u"\U0001F600b", 54, Units(52, u'a') + u"\U0001F600..."},
  };
  // The body is cut to the layout's unit count, and three dots are appended even when nothing was
  // cut. A surrogate pair is kept only whole: after 53 units the pair would end at unit 55, past
  // the limit of 54, so it is left out; after 52 units it ends at 54 and stays.
  for (const auto& c : cases) {
    EXPECT_EQ(CutNoticeBody(c.body, c.units), c.expected) << ToUtf8(c.body);
  }
  // Picture-and-text keeps 54 units of body and text-only keeps 71, matching the cut bodies in the
  // layout tests below.
  EXPECT_EQ(kPictureLayoutBodyUnits, 54u);
  EXPECT_EQ(kTextLayoutBodyUnits, 71u);
}

TEST(NoticeLayoutChoice, ByPictureBodyAndDecodedPicture) {
  const struct {
    u16 picture;
    u16 body;
    bool decoded;
    NoticeLayoutKind chosen;
    NoticeLayoutKind settled;
  } cases[] = {
      {u"http://p/a.jpg", u"正文", true, NoticeLayoutKind::kPictureAndText, NoticeLayoutKind::kPictureAndText},
      {u"http://p/a.jpg", u"", true, NoticeLayoutKind::kPictureOnly, NoticeLayoutKind::kPictureOnly},
      {u"", u"正文", true, NoticeLayoutKind::kTextOnly, NoticeLayoutKind::kTextOnly},
      {u"", u"", false, NoticeLayoutKind::kTextOnly, NoticeLayoutKind::kTextOnly},
      // No picture to show: the text-only layout rather than an empty frame.
      {u"http://p/a.jpg", u"正文", false, NoticeLayoutKind::kPictureAndText, NoticeLayoutKind::kTextOnly},
      {u"http://p/a.jpg", u"", false, NoticeLayoutKind::kPictureOnly, NoticeLayoutKind::kTextOnly},
  };
  for (const auto& c : cases) {
    Notice n;
    n.pictureUrl = c.picture;
    n.body = c.body;
    EXPECT_EQ(ChooseNoticeLayout(n), c.chosen) << ToUtf8(c.picture) << "/" << ToUtf8(c.body);
    // ChooseNoticeLayout looks only at the picture URL and the body. SettleNoticeLayout then
    // replaces either picture layout by text-only when the picture could not be decoded.
    EXPECT_EQ(SettleNoticeLayout(ChooseNoticeLayout(n), c.decoded), c.settled)
        << ToUtf8(c.picture) << "/" << ToUtf8(c.body) << " decoded " << c.decoded;
  }
}

// The last two values of each frame are the window width and height: the sizes LayOutNotice is
// given below and that the popup tests measure.
TEST(NoticeLayoutFrame, GeometrySkinsAndSizes) {
  EXPECT_EQ(NoticeFrameFor(NoticeLayoutKind::kPictureAndText),
            (NoticeFrame{0, 3, 3, 3, 0, 144, 143, false, 250, 191}));
  EXPECT_EQ(NoticeFrameFor(NoticeLayoutKind::kPictureOnly), (NoticeFrame{0, 0, 0, 1, 0, 145, 146, true, 160, 212}));
  EXPECT_EQ(NoticeFrameFor(NoticeLayoutKind::kTextOnly), (NoticeFrame{0, 3, 3, 3, 0, 144, 147, false, 250, 167}));
}

// An 80-unit body is longer than both cut lengths, so every layout shows its cut.
Notice SampleNotice() {
  Notice n;
  n.title = u"新服开启";
  n.body = Units(80, u'字');
  n.pictureUrl = u"http://p/a.jpg";
  return n;
}

TEST(NoticeLayoutLabels, PictureAndText) {
  // The body label holds 54 units plus dots. The link label has content kind kTemplateText with an
  // empty string, so its text does not come from the notice.
  const NoticeLayout l = LayOutNotice(NoticeLayoutKind::kPictureAndText, SampleNotice(), 250, 191);
  const std::vector<NoticeLabel> expected = {
      {1019, {15, 67, 75, 80}, NoticeLabelContent::kPicture, u"", 0, 0, false, false},
      {1020, {100, 48, 130, 15}, NoticeLabelContent::kText, u"新服开启", NoticeRgb(19, 43, 67), 700, true, true},
      {1021, {100, 68, 134, 13}, NoticeLabelContent::kText, Units(54, u'字') + u"...", NoticeRgb(30, 39, 46), 0,
       true, true},
      {1022, {195, 168, 42, 13}, NoticeLabelContent::kTemplateText, u"", NoticeRgb(30, 39, 46), 0, true, true},
  };
  EXPECT_EQ(l.labels, expected);
  EXPECT_TRUE(l.hidden.empty());
}

TEST(NoticeLayoutLabels, PictureOnlyUsesTheTextLabelForThePicture) {
  // Only one label is laid out and the other three ids are hidden. The picture goes into the label
  // that carries the body in the other layouts, reaching past the left edge at x -3.
  const NoticeLayout l = LayOutNotice(NoticeLayoutKind::kPictureOnly, SampleNotice(), 160, 212);
  const std::vector<NoticeLabel> expected = {
      {1021, {-3, 22, 163, 190}, NoticeLabelContent::kPicture, u"", 0, 0, true, false},
  };
  EXPECT_EQ(l.labels, expected);
  EXPECT_EQ(l.hidden, (std::vector<int>{1019, 1020, 1022}));
}

TEST(NoticeLayoutLabels, TextOnly) {
  // Without a picture, the title spans the full 250-pixel width and the body starts at x 18 with
  // 71 units; only the picture label is hidden.
  const NoticeLayout l = LayOutNotice(NoticeLayoutKind::kTextOnly, SampleNotice(), 250, 167);
  const std::vector<NoticeLabel> expected = {
      {1020, {0, 45, 250, 15}, NoticeLabelContent::kText, u"新服开启", NoticeRgb(19, 43, 67), 700, true, true,
       true},
      {1021, {18, 65, 216, 13}, NoticeLabelContent::kText, Units(71, u'字') + u"...", NoticeRgb(30, 39, 46), 0,
       true, true},
      {1022, {195, 145, 42, 13}, NoticeLabelContent::kTemplateText, u"", NoticeRgb(30, 39, 46), 0, true, true},
  };
  EXPECT_EQ(l.labels, expected);
  EXPECT_EQ(l.hidden, (std::vector<int>{1019}));
}

TEST(NoticePlacement, BottomRightOfTheWorkArea) {
  const struct {
    skin::Rect workArea;
    int w, h;
    skin::Point expected;
  } cases[] = {
      {{0, 0, 1920, 1040}, 250, 167, {1670, 873}},
      {{60, 0, 1920, 1080}, 250, 191, {1670, 889}},    // task bar on the left
      {{0, 40, 1280, 1024}, 160, 212, {1120, 812}},    // task bar at the top
      {{-1280, 0, 0, 1024}, 250, 167, {-250, 857}},    // a monitor left of the primary one
  };
  // The top-left corner is the work area's right minus width and bottom minus height: 1920 - 250 =
  // 1670 and 1040 - 167 = 873. Work areas offset by a task bar, or on a monitor with negative x,
  // follow the same rule.
  for (const auto& c : cases) {
    EXPECT_EQ(NoticeWindowPos(c.workArea, c.w, c.h), c.expected) << c.workArea.right << "," << c.workArea.bottom;
  }
}

// Builds a notice holding only what the cycle reads: the repeat count and the link.
Notice CycleNotice(int32_t repeat, u16 link = u"http://www.vintro.test/news") {
  Notice n;
  n.repeatCount = repeat;
  n.link = std::move(link);
  return n;
}

TEST(NoticeCycle, ShownOnceThenLeftToShowAgainAtTheNextStart) {
  // A repeat count of one or less, including zero and negatives, gives a single showing. Its end
  // writes PopEnable 1, so the notice can return at the next start.
  for (int32_t repeat : {1, 0, -5}) {
    NoticeCycle cycle;
    const NoticeActions start = cycle.Start(CycleNotice(repeat));
    EXPECT_TRUE(start.placeAtCorner);
    // Timer 1 is the visible timer, running 11000 ms by default.
    EXPECT_EQ(start.startTimer, (TimerStart{1, 11000}));

    const NoticeActions end = cycle.OnTimer(kNoticeVisibleTimer);
    EXPECT_TRUE(end.stopVisibleTimer);
    EXPECT_TRUE(end.endDialog);
    EXPECT_EQ(end.popEnable, u"1") << "repeat " << repeat;
    EXPECT_FALSE(end.startTimer);
    EXPECT_EQ(cycle.State(), NoticeState::kClosed);
  }
}

TEST(NoticeCycle, RepeatCountOfThreeShowsThreeTimesFortyMinutesApart) {
  NoticeCycle cycle;
  cycle.Start(CycleNotice(3));
  int showings = 1;
  // Each expiry of the visible timer either ends the dialog after the last showing, or hides the
  // window and starts timer 2 for 2400000 ms; the repeat timer then shows it again. ASSERT_LE
  // stops a runaway loop.
  for (;;) {
    const NoticeActions afterVisible = cycle.OnTimer(kNoticeVisibleTimer);
    ASSERT_TRUE(afterVisible.stopVisibleTimer);
    if (afterVisible.endDialog) {
      EXPECT_EQ(afterVisible.popEnable, u"1");
      break;
    }
    EXPECT_TRUE(afterVisible.hide);
    EXPECT_EQ(afterVisible.startTimer, (TimerStart{2, 2400000}));
    EXPECT_EQ(cycle.State(), NoticeState::kWaiting);

    const NoticeActions back = cycle.OnTimer(kNoticeRepeatTimer);
    EXPECT_TRUE(back.stopRepeatTimer);
    EXPECT_TRUE(back.showIfHallVisible);
    EXPECT_EQ(back.startTimer, (TimerStart{1, 11000}));
    ++showings;
    EXPECT_EQ(cycle.ShowCount(), showings);
    ASSERT_LE(showings, 3);
  }
  EXPECT_EQ(showings, 3);
}

TEST(NoticeCycle, ShortenedTimingsForTests) {
  // With two timings given, the first replaces the visible time and the second the waiting time.
  NoticeCycle cycle(NoticeTimings{50, 80});
  EXPECT_EQ(cycle.Start(CycleNotice(2)).startTimer, (TimerStart{1, 50}));
  EXPECT_EQ(cycle.OnTimer(kNoticeVisibleTimer).startTimer, (TimerStart{2, 80}));
  EXPECT_EQ(cycle.OnTimer(kNoticeRepeatTimer).startTimer, (TimerStart{1, 50}));
}

TEST(NoticeCycle, ClosedWhileWaitingStaysClosed) {
  NoticeCycle cycle;
  cycle.Start(CycleNotice(3));
  cycle.OnTimer(kNoticeVisibleTimer);
  // The close button dismisses the notice with PopEnable 0 and stops the repeat timer. Afterwards
  // the cycle is closed, and any further timer or close yields no actions.
  const NoticeActions close = cycle.OnCloseButton();
  EXPECT_TRUE(close.endDialog);
  EXPECT_TRUE(close.stopRepeatTimer) << "the repeat timer would bring the popup back";
  EXPECT_EQ(close.popEnable, u"0");
  EXPECT_EQ(cycle.OnTimer(kNoticeRepeatTimer), NoticeActions{});
  EXPECT_EQ(cycle.OnCloseButton(), NoticeActions{});
}

TEST(NoticeCycle, ClickOpensOnlyWebLinks) {
  const struct {
    u16 link;
    bool opened;
  } cases[] = {
      {u"http://www.vintro.test/news", true},
      {u"https://www.vintro.test/news", true},
      {u"HTTP://WWW.VINTRO.TEST/", true},
      {u"HtTpS://x.test", true},
      {u"javascript:alert(1)", false},
      {u"file:///C:/Windows/notepad.exe", false},
      {u"\\\\host\\share\\x.exe", false},
      {u"C:\\x.exe", false},
      {u"", false},
      {u"  http://www.vintro.test/", false},
      {u"http:/x.test", false},
      {u"mailto:a@b.test", false},
  };
  for (const auto& c : cases) {
    NoticeCycle cycle;
    cycle.Start(CycleNotice(1, c.link));
    const NoticeActions click = cycle.OnClick();
    EXPECT_TRUE(click.endDialog) << ToUtf8(c.link);
    EXPECT_EQ(click.popEnable, u"0") << ToUtf8(c.link);
    EXPECT_EQ(click.openLink.has_value(), c.opened) << ToUtf8(c.link);
    if (click.openLink) {
      EXPECT_EQ(*click.openLink, c.link);
    }
  }
}

TEST(NoticeCycle, RejectedNoticeClosesItselfWithoutTouchingTheSettings) {
  NoticeCycle cycle;
  // For a rejected notice the popup collapses and posts itself a minimize instead of showing; it
  // places nothing and starts no timer.
  const NoticeActions start = cycle.Start(std::nullopt);
  EXPECT_TRUE(start.collapse);
  EXPECT_TRUE(start.postMinimize);
  EXPECT_FALSE(start.placeAtCorner);
  EXPECT_FALSE(start.startTimer);
  EXPECT_EQ(cycle.OnClick(), NoticeActions{}) << "a hidden popup cannot be clicked";

  // A close command reaching the collapsed popup must not dismiss the stored notice.
  NoticeCycle closed;
  closed.Start(std::nullopt);
  // Ending a collapsed popup leaves PopEnable unset, so the stored state of the earlier notice
  // survives.
  const NoticeActions close = closed.OnCloseButton();
  EXPECT_TRUE(close.endDialog);
  EXPECT_FALSE(close.popEnable);

  const NoticeActions minimize = cycle.OnMinimizeCommand();
  EXPECT_TRUE(minimize.endDialog);
  EXPECT_FALSE(minimize.popEnable);
  EXPECT_EQ(cycle.State(), NoticeState::kClosed);
}

TEST(NoticeCycle, MinimizeEndsAShownNoticeWithoutDismissingIt) {
  NoticeCycle cycle;
  cycle.Start(CycleNotice(2));
  // Minimize ends a shown notice and stops its visible timer but writes no PopEnable, so the
  // stored state is untouched.
  const NoticeActions minimize = cycle.OnMinimizeCommand();
  EXPECT_TRUE(minimize.endDialog);
  EXPECT_TRUE(minimize.stopVisibleTimer);
  EXPECT_FALSE(minimize.popEnable);
  EXPECT_EQ(cycle.OnTimer(kNoticeVisibleTimer), NoticeActions{});
}

// Timers before Start, the repeat timer while the notice is visible, and unknown ids change
// neither the state nor the show count.
TEST(NoticeCycle, LateOrForeignTimersDoNothing) {
  NoticeCycle cycle;
  EXPECT_EQ(cycle.OnTimer(kNoticeVisibleTimer), NoticeActions{}) << "before the start";
  cycle.Start(CycleNotice(2));
  EXPECT_EQ(cycle.OnTimer(kNoticeRepeatTimer), NoticeActions{}) << "repeat timer while visible";
  EXPECT_EQ(cycle.OnTimer(4), NoticeActions{});
  EXPECT_EQ(cycle.State(), NoticeState::kVisible);
  EXPECT_EQ(cycle.ShowCount(), 1);
}

TEST(NoticeTimings, TestInstallationsShortenAllThreeOrNone) {
  EXPECT_EQ(ParseNoticeTimings(u"2000,1500,800"), (NoticeTimings{2000, 1500, 800}));
  EXPECT_EQ(ParseNoticeTimings(u"1,1,86400000"), (NoticeTimings{1, 1, 86400000}));
  // Timings parse only as exactly three comma-separated integers, each from 1 to 86400000, with no
  // blanks, empty parts, trailing characters or out-of-range values.
  for (const u16view bad : {u"", u"2000,1500", u"2000,1500,800,1", u"0,1500,800", u"2000,,800", u"2000,1500,",
                            u"-1,1500,800", u"2000,1500,86400001", u"4294967297,1,1", u" 2000,1500,800",
                            u"2000,1500,8x"}) {
    EXPECT_EQ(ParseNoticeTimings(bad), std::nullopt) << ToUtf8(bad);
  }
}

}  // namespace
}  // namespace verev::net
