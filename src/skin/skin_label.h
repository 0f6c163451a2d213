// How a skinned label lays out its text: its own word-less wrapping, character by
// character against a measured width, and the height it grows to. The measuring
// function is passed in so the same code runs against GDI and in native tests.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "base/text.h"
#include "skin/skin_geometry.h"

namespace verev::skin {

// The sample whose measured width / 11 is the average character width. The count
// of 11 includes the terminating zero, as the platform call was given it.
inline constexpr char16_t kLabelSample[] = u"测试用汉字来获取宽度";
inline constexpr int kLabelSampleCount = 11;
inline constexpr int kLabelImageX = 3;
inline constexpr int kLabelImageTextGap = 6;

int AverageCharWidth(int sampleWidth);

// The text area: the client rectangle, moved right past the image when there is one.
Rect LabelTextArea(const Rect& client, int imageWidth);
Point LabelImagePos(int clientHeight, int imageHeight);

using MeasureWidth = std::function<int(u16view line)>;

// The lines to draw, in order. Carriage returns are ignored, line feeds break, and a
// line breaks before the character that would make it wider than areaWidth. A single
// character wider than the whole area is placed alone on its line. An area narrower
// than one average character draws nothing (empty result); otherwise there is always
// at least one line, the last possibly empty.
std::vector<u16> WrapLabelText(u16view text, int areaWidth, int avgCharWidth,
                               const MeasureWidth& measure);

// Line `index` (from 0) of a text area.
Rect LabelLineRect(const Rect& area, int index, int lineHeight, int lineGap);

// The height the label must grow to for lineCount lines, or nothing when it is tall
// enough already (labels never shrink) or drew no lines.
std::optional<int> LabelGrownHeight(int currentHeight, int lineCount, int lineHeight,
                                    int lineGap);

}  // namespace verev::skin
