/*
 * Computes the skinned message box's layout and answers with no window calls: window size from
 * measured text and button size, button boxes, captions and results per type, and the splitting
 * and placing of the painted text lines. The Windows dialog feeds these functions its
 * measurements, and the unit tests check them with fixed numbers.
 */
#include "skin/skin_message_box.h"

#include <algorithm>

namespace verev::skin {

namespace {
constexpr int kButtonBottomMargin = 30;
constexpr int kButtonHalfGap = 10;
constexpr int kSideMargins = 60;
}  // namespace

int CountMessageLines(u16view text) {
  // A trailing line feed counts, so "a\n" gives 2 here while SplitMessageLines returns one piece.
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), u'\n'));
}

Size MessageBoxSize(int textW, int textH, int btnW, int btnH, int lines) {
  // Two buttons plus 60 pixels set the minimum width. With btnW 57 that is 174, and text of 175
  // gives 175 + 60 = 235. The height adds the button, 3 pixels per line and 90.
  const int buttonsW = 2 * btnW + kSideMargins;
  return {buttonsW >= textW ? buttonsW : textW + kSideMargins, textH + btnH + 3 * lines + 90};
}

std::vector<MsgButton> MessageBoxButtons(unsigned type, int clientW, int clientH, int btnW,
                                         int btnH) {
  // The button row's top sits 30 pixels plus one button height above the client bottom.
  const int top = clientH - kButtonBottomMargin - btnH;
  if (type == kMsgTypeYesNo || type == kMsgTypeOkCancel) {
    const bool yesNo = type == kMsgTypeYesNo;
    return {
        {kMsgButton1, {clientW / 2 - kButtonHalfGap - btnW, top, btnW, btnH},
         yesNo ? u"是" : u"确定", yesNo ? 6 : 1},
        {kMsgButton2, {clientW / 2 + kButtonHalfGap, top, btnW, btnH},
         yesNo ? u"否" : u"取消", yesNo ? 7 : 2},
    };
  }
  // Any other type gets one OK button, centred with the remainder rounded down: (235 - 57) / 2 =
  // 89.
  return {{kMsgButton1, {(clientW - btnW) / 2, top, btnW, btnH}, u"确定", 1}};
}

int MessageBoxResult(unsigned type, int id) {
  const bool yesNo = type == kMsgTypeYesNo;
  const bool two = yesNo || type == kMsgTypeOkCancel;
  // Button 1 answers for every type; button 2 answers only for the two-button types, and any other
  // id gives 0.
  if (id == kMsgButton1) return yesNo ? 6 : 1;
  if (id == kMsgButton2 && two) return yesNo ? 7 : 2;
  return 0;
}

std::vector<u16> SplitMessageLines(u16view text) {
  std::vector<u16> lines;
  std::size_t start = 0;
  // Empty text gives no lines, and a trailing line feed ends the loop without adding an empty
  // piece.
  while (start < text.size()) {
    const std::size_t lf = text.find(u'\n', start);
    if (lf == u16view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, lf - start));
    start = lf + 1;
  }
  return lines;
}

Rect MessageLineRect(int clientW, int textW, int textH, int lines, int index) {
  // Each line's pitch is an equal share of the measured height, for example 51 / 3 = 17. A zero
  // line count falls back to the whole height instead of dividing by zero.
  const int pitch = lines > 0 ? textH / lines : textH;
  const int left = (clientW - textW) / 2;
  const int top = kMsgTextTop + index * (pitch + 3);
  return {left, top, left + textW, top + pitch};
}

}  // namespace verev::skin
