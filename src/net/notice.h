// The notice popup's decisions: the notice text and its fields, whether a
// fetched notice is shown (its last day, and whether the player dismissed it
// before), what is remembered in "Statistic.ini", which of the three layouts the
// popup takes and where its labels go, the corner it sits in, and its cycle of
// 11 seconds visible / 40 minutes away / closed. The Win32 popup only applies
// these results.
//
// The notice is one line on the statistics server, seven fields separated by '|':
//   id|last day|title|link|text|picture address|repeat count
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/text.h"
#include "skin/skin_geometry.h"

namespace verev::net {

// "Statistic.ini", section "EfVintro".
inline constexpr char16_t kNoticeSection[] = u"EfVintro";
inline constexpr char16_t kPopInfoKey[] = u"PopInfo";
inline constexpr char16_t kPopEnableKey[] = u"PopEnable";
inline constexpr size_t kPopInfoReadLimit = 1023;  // characters read
inline constexpr size_t kPopEnableReadLimit = 7;
inline constexpr char16_t kPopEnableShowAgain[] = u"1";
inline constexpr char16_t kPopEnableDismissed[] = u"0";

// The picture, beside the executable, overwritten by every download.
inline constexpr char16_t kNoticePictureFile[] = u"PopWnd.jpg";
inline constexpr size_t kNoticePictureChunkBytes = 512;

// Longest accepted field, in UTF-16 units. A longer field rejects the notice.
inline constexpr size_t kNoticeIdLimit = 31;
inline constexpr size_t kNoticeLastDayLimit = 31;
inline constexpr size_t kNoticeTitleLimit = 63;
inline constexpr size_t kNoticeLinkLimit = 511;
inline constexpr size_t kNoticeBodyLimit = 511;
inline constexpr size_t kNoticePictureLimit = 511;
// The date part of a last day (before its first blank) that is compared.
inline constexpr size_t kNoticeDateLimit = 15;

struct Notice {
  u16 id;          // not displayed
  u16 lastDay;     // "yyyy-mm-dd", possibly followed by a blank and anything
  u16 title;
  u16 link;        // may be empty
  u16 body;
  u16 pictureUrl;  // empty for a notice without picture
  int32_t repeatCount = 0;
  friend bool operator==(const Notice&, const Notice&) = default;
};

// Cuts the text into its seven fields. nullopt when one of the six separators is
// missing or a field is longer than its limit. The seventh field runs to the end
// of the text and is read as a decimal number (like the C library's wtol).
std::optional<Notice> ParseNotice(u16view text);

// Compares two year-month-day texts, a the notice's last day and b today:
// negative / 0 / positive as b is earlier / equal / later than a. Each is cut at
// its first blank. A date part longer than 15 units counts as having no '-'.
// Missing '-' in b: -1 when a has it there, else 0; missing in a: 1.
int CompareDates(u16view a, u16view b);

// Today as the notice writes its last day: "%04d-%02d-%02d".
u16 FormatNoticeDate(int year, int month, int day);

// The repeat filter, given the fetched text and the stored PopInfo and PopEnable
// (as read with their limits, empty when absent). An empty text is never shown;
// a text that does not contain the stored PopInfo is new and shown; otherwise it
// is shown unless the player dismissed it (PopEnable exactly "0").
bool ShouldShowNotice(u16view text, u16view popInfo, u16view popEnable);

// Values to write to "Statistic.ini"; an unset member is left alone.
struct NoticeSettingsWrite {
  std::optional<u16> popInfo;
  std::optional<u16> popEnable;
  friend bool operator==(const NoticeSettingsWrite&, const NoticeSettingsWrite&) = default;
};

// What a notice fetch leads to.
struct NoticeDecision {
  std::optional<Notice> notice;  // set only when the notice is to be shown
  NoticeSettingsWrite write;     // what to store (only for an accepted notice)
};

// The whole acceptance: the repeat filter, the fields, and the last day against
// today ("yyyy-mm-dd"). A last day that is not digits-digits-digits (before its
// first blank) is refused whatever CompareDates says of it. An accepted notice is
// remembered as PopInfo (its first line that is not empty, and only that: a line
// break would start another INI line that the server chose) with PopEnable "1".
NoticeDecision DecideNotice(u16view text, u16view popInfo, u16view popEnable, u16view today);

// The text label's content: the first `units` units of the body, then "..."
// always. A surrogate pair is never split: the cut moves before it.
inline constexpr size_t kPictureLayoutBodyUnits = 54;
inline constexpr size_t kTextLayoutBodyUnits = 71;
u16 CutNoticeBody(u16view body, size_t units);

// --- layout -------------------------------------------------------------------

enum class NoticeLayoutKind {
  kPictureAndText = 1,
  kPictureOnly = 2,
  kTextOnly = 3,
};

// By the fields: a picture address makes a picture layout (with text when the
// body is not empty), no picture address the text-only layout.
NoticeLayoutKind ChooseNoticeLayout(const Notice& notice);
// After the picture was loaded: a picture layout whose picture could not be
// decoded falls back to text only, rather than an empty frame.
NoticeLayoutKind SettleNoticeLayout(NoticeLayoutKind chosen, bool pictureDecoded);
bool LayoutNeedsPicture(NoticeLayoutKind kind);

// COLORREF, 0x00BBGGRR.
constexpr uint32_t NoticeRgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }
inline constexpr uint32_t kNoticeTitleColour = NoticeRgb(19, 43, 67);
inline constexpr uint32_t kNoticeTextColour = NoticeRgb(30, 39, 46);
inline constexpr uint32_t kNoticeHoverColour = NoticeRgb(22, 122, 235);
inline constexpr int kNoticeTitleWeight = 700;

// The popup's frame: the skinned dialog's geometry, its skins, whether it is a
// colour-keyed layered window, and the size its background gives it.
struct NoticeFrame {
  int titleHeight = 0;
  int border = 0;
  int btnRight = 0;
  int btnTop = 0;
  int btnGap = 0;
  int closeStripPng = 0;
  int backgroundPng = 0;
  bool colourKeyed = false;  // layered, RGB(255, 0, 255) transparent
  int width = 0;             // of the background image
  int height = 0;
  friend bool operator==(const NoticeFrame&, const NoticeFrame&) = default;
};
NoticeFrame NoticeFrameFor(NoticeLayoutKind kind);

enum class NoticeLabelContent {
  kPicture,       // the picture as the label's image, no text
  kText,          // `text`
  kTemplateText,  // the label keeps its template text ("详细>>")
};

// One label as a layout places it. `clickable` is the label style: hand cursor,
// no underline, clicks reported to the popup (SS_NOTIFY). `hoverColour` adds the
// hover colour. fontWeight 0 keeps the label's default weight. `centred`: the
// text-only layout's title spans the whole width and sits in its middle rather
// than against the window's left edge.
struct NoticeLabel {
  int id = 0;
  skin::Box box;  // client pixels
  NoticeLabelContent content = NoticeLabelContent::kText;
  u16 text;
  uint32_t textColour = 0;
  int fontWeight = 0;
  bool clickable = false;
  bool hoverColour = false;
  bool centred = false;
  friend bool operator==(const NoticeLabel&, const NoticeLabel&) = default;
};

struct NoticeLayout {
  NoticeLayoutKind kind = NoticeLayoutKind::kTextOnly;
  std::vector<NoticeLabel> labels;  // placed and shown
  std::vector<int> hidden;          // labels the layout does not use
};

// The labels of a layout for a client area of width x height (after the skin).
NoticeLayout LayOutNotice(NoticeLayoutKind kind, const Notice& notice, int width, int height);

// The top-left corner that puts a width x height window at the bottom right of
// the work area.
skin::Point NoticeWindowPos(const skin::Rect& workArea, int width, int height);

// --- the popup's cycle ----------------------------------------------------------

inline constexpr unsigned kNoticeVisibleTimer = 1;
inline constexpr unsigned kNoticeRepeatTimer = 2;
inline constexpr uint32_t kNoticeVisibleMs = 11000;    // 11 seconds on screen
inline constexpr uint32_t kNoticeRepeatMs = 2400000;   // 40 minutes away

// The hall creates the popup (its timer 4) this long after its first tab
// appeared: the tab's page has started, and the notice's two fetches, which run
// on the hall's thread, no longer hold up the hall's first moments.
inline constexpr unsigned kHallNoticeTimer = 4;
inline constexpr uint32_t kHallNoticeDelayMs = 5000;

// Tests shorten these; the popup and the hall use the defaults.
struct NoticeTimings {
  uint32_t visibleMs = kNoticeVisibleMs;
  uint32_t repeatMs = kNoticeRepeatMs;
  uint32_t hallDelayMs = kHallNoticeDelayMs;
  friend bool operator==(const NoticeTimings&, const NoticeTimings&) = default;
};

// A test installation's shortened timings, "visible,repeat,hall delay" in
// milliseconds. nullopt unless all three are decimal numbers from 1 to 86400000.
std::optional<NoticeTimings> ParseNoticeTimings(u16view text);

struct TimerStart {
  unsigned id = 0;
  uint32_t ms = 0;
  friend bool operator==(const TimerStart&, const TimerStart&) = default;
};

// What the popup does after an event, in this order: stop timers, end or hide
// (or show), open the link, write the settings, start a timer.
struct NoticeActions {
  bool stopVisibleTimer = false;
  bool stopRepeatTimer = false;
  bool placeAtCorner = false;    // topmost at NoticeWindowPos, brought to the top
  bool collapse = false;         // hidden at once with position and size zero
  bool postMinimize = false;     // post WM_SYSCOMMAND/SC_MINIMIZE to itself
  bool hide = false;
  bool showIfHallVisible = false;
  bool endDialog = false;
  std::optional<u16> openLink;   // ShellExecuteW "open", SW_SHOWMAXIMIZED
  std::optional<u16> popEnable;  // written to "Statistic.ini"
  std::optional<TimerStart> startTimer;
  friend bool operator==(const NoticeActions&, const NoticeActions&) = default;
};

enum class NoticeState {
  kCreated,
  kVisible,
  kWaiting,  // hidden between two showings
  kClosing,  // rejected notice, waiting for its own minimise command
  kClosed,
};

// The popup's life from its creation. Events that arrive in a state where they
// mean nothing (a late timer, a second close) do nothing.
class NoticeCycle {
 public:
  explicit NoticeCycle(NoticeTimings timings = {}) : timings_(timings) {}

  // After the notice was decided: `notice` unset means it is not shown.
  NoticeActions Start(const std::optional<Notice>& notice);
  NoticeActions OnTimer(unsigned id);
  NoticeActions OnCloseButton();           // WM_SYSCOMMAND / SC_CLOSE
  NoticeActions OnMinimizeCommand();       // WM_SYSCOMMAND / SC_MINIMIZE
  NoticeActions OnClick();                 // the title, the text or the link

  NoticeState State() const { return state_; }
  int ShowCount() const { return showCount_; }

 private:
  NoticeActions Dismiss();

  NoticeTimings timings_;
  NoticeState state_ = NoticeState::kCreated;
  int showCount_ = 1;  // the first showing counts as 1
  int repeatCount_ = 0;
  u16 link_;
};

}  // namespace verev::net
