#include "skin/skin_label.h"

namespace verev::skin {

namespace {

// Where the line may break before `after`, `before` being the line's last character.
bool BreakAllowed(char16_t before, char16_t after) {
  return !IsLineEndForbidden(before) && !IsLineStartForbidden(after);
}

}  // namespace

bool IsLineStartForbidden(char16_t c) {
  static constexpr u16view kClosing = u"，。、；：？！）》」』】〕〉｝］”’…·～,.;:?!)]}%";
  return kClosing.find(c) != u16view::npos;
}

bool IsLineEndForbidden(char16_t c) {
  static constexpr u16view kOpening = u"（《「『【〔〈｛［“‘([{";
  return kOpening.find(c) != u16view::npos;
}

int AverageCharWidth(int sampleWidth) { return sampleWidth / kLabelSampleCount; }

Rect LabelTextArea(const Rect& client, int imageWidth) {
  Rect area = client;
  if (imageWidth != 0) area.left += imageWidth + kLabelImageTextGap;
  return area;
}

Point LabelImagePos(int clientHeight, int imageHeight) {
  return {kLabelImageX, (clientHeight - imageHeight) / 2};
}

std::vector<u16> WrapLabelText(u16view text, int areaWidth, int avgCharWidth,
                               const MeasureWidth& measure) {
  std::vector<u16> lines;
  if (areaWidth < avgCharWidth) return lines;
  u16 line;
  std::vector<std::size_t> from;  // where each character of `line` is in `text`
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u'\r') {
      ++i;
      continue;
    }
    if (c == u'\n') {
      lines.push_back(std::move(line));
      line.clear();
      from.clear();
      ++i;
      continue;
    }
    line.push_back(c);
    from.push_back(i);
    // A character too wide for even an empty line stays where it is; re-queuing it
    // onto a fresh line would never make progress.
    if (line.size() > 1 && measure(line) > areaWidth) {
      line.pop_back();
      from.pop_back();
      // The break goes before line[keep]; the line always keeps one character.
      std::size_t keep = line.size();
      char16_t next = c;
      while (keep > 1 && line.size() - keep < kLabelCarriedChars && !BreakAllowed(line[keep - 1], next)) {
        next = line[--keep];
      }
      if (keep < line.size() && BreakAllowed(line[keep - 1], next)) {
        i = from[keep];
        line.resize(keep);
      }
      lines.push_back(std::move(line));
      line.clear();
      from.clear();
      continue;  // the character after the break again, on the new line
    }
    ++i;
  }
  lines.push_back(std::move(line));
  return lines;
}

Rect LabelLineRect(const Rect& area, int index, int lineHeight, int lineGap) {
  const int top = area.top + index * (lineHeight + lineGap);
  return {area.left, top, area.right, top + lineHeight};
}

std::optional<int> LabelGrownHeight(int currentHeight, int lineCount, int lineHeight,
                                    int lineGap) {
  if (lineCount <= 0) return std::nullopt;
  const int needed = (lineCount - 1) * (lineHeight + lineGap) + lineHeight;
  if (currentHeight >= needed) return std::nullopt;
  return needed;
}

}  // namespace verev::skin
