/*
 * Pure arithmetic for skinned labels: an average character width from a sample measurement, the
 * text area beside an optional image, the image centred vertically, text wrapped by a
 * caller-supplied width measure, and the rectangle of each line plus the height the label must
 * grow to for all lines.
 */
#include "skin/skin_label.h"

namespace verev::skin {

// Integer division of a sample of kLabelSampleCount characters, so the fraction is dropped.
int AverageCharWidth(int sampleWidth) { return sampleWidth / kLabelSampleCount; }

Rect LabelTextArea(const Rect& client, int imageWidth) {
  Rect area = client;
  // The gap is added only when there is an image; width 0 leaves the whole client area for text.
  if (imageWidth != 0) area.left += imageWidth + kLabelImageTextGap;
  return area;
}

Point LabelImagePos(int clientHeight, int imageHeight) {
  // Integer halving: a client height of 20 and an image height of 15 give y = 2, and an image
  // taller than the client gives a negative y.
  return {kLabelImageX, (clientHeight - imageHeight) / 2};
}

std::vector<u16> WrapLabelText(u16view text, int areaWidth, int avgCharWidth,
                               const MeasureWidth& measure) {
  std::vector<u16> lines;
  // An area narrower than one average character yields no lines at all, not one empty line.
  if (areaWidth < avgCharWidth) return lines;
  u16 line;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    // Carriage returns are dropped, so CR LF breaks the same way as a lone LF.
    if (c == u'\r') {
      ++i;
      continue;
    }
    if (c == u'\n') {
      // Each LF ends the current line, so consecutive LFs produce empty lines.
      lines.push_back(std::move(line));
      line.clear();
      ++i;
      continue;
    }
    line.push_back(c);
    // A character too wide for even an empty line stays where it is; re-queuing it
    // onto a fresh line would never make progress.
    if (line.size() > 1 && measure(line) > areaWidth) {
      line.pop_back();
      lines.push_back(std::move(line));
      line.clear();
      continue;  // the same character again, on the new line
    }
    ++i;
  }
  // The last line is always pushed, so empty text gives one empty line and a trailing LF adds an
  // empty last line.
  lines.push_back(std::move(line));
  return lines;
}

Rect LabelLineRect(const Rect& area, int index, int lineHeight, int lineGap) {
  // Lines are spaced by height plus gap: index 2 with height 16 and gap 4 starts 40 below the
  // area's top.
  const int top = area.top + index * (lineHeight + lineGap);
  return {area.left, top, area.right, top + lineHeight};
}

std::optional<int> LabelGrownHeight(int currentHeight, int lineCount, int lineHeight,
                                    int lineGap) {
  if (lineCount <= 0) return std::nullopt;
  // Gaps come only between lines: 3 lines of height 16 with gap 4 need 2 * 20 + 16 = 56.
  const int needed = (lineCount - 1) * (lineHeight + lineGap) + lineHeight;
  // The label never shrinks; nullopt means the current height already suffices.
  if (currentHeight >= needed) return std::nullopt;
  return needed;
}

}  // namespace verev::skin
