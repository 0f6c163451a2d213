// The skinned message box's arithmetic: window size from the measured text, the
// button row of each type, the results, and where each text line goes.
#pragma once

#include <vector>

#include "base/text.h"
#include "skin/skin_geometry.h"

namespace verev::skin {

inline constexpr int kMsgButton1 = 5000;
// The hidden static that carries the message text for screen readers and tests.
inline constexpr int kMessageTextId = 0xFFFF;
inline constexpr int kMsgButton2 = 5001;
inline constexpr unsigned kMsgTypeOk = 0;
inline constexpr unsigned kMsgTypeOkCancel = 1;
inline constexpr unsigned kMsgTypeYesNo = 4;
inline constexpr int kMsgTextTop = 55;

// 1 + the number of line feeds, a trailing one included.
int CountMessageLines(u16view text);

struct Size {
  int w = 0;
  int h = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Window size for a text measured as textW x textH with `lines` lines and buttons
// of one state's size btnW x btnH.
Size MessageBoxSize(int textW, int textH, int btnW, int btnH, int lines);

struct MsgButton {
  int id = 0;
  Box box;
  u16 caption;
  int result = 0;
};

// The buttons of a type in a client area of clientW x clientH. Types other than 1
// and 4 show the single OK button.
std::vector<MsgButton> MessageBoxButtons(unsigned type, int clientW, int clientH, int btnW,
                                         int btnH);

// The dialog result for a button id (0 for an id the type does not have).
int MessageBoxResult(unsigned type, int id);

// The pieces between line feeds; a trailing line feed starts no further line.
std::vector<u16> SplitMessageLines(u16view text);

// Rectangle of line `index`: the block of width textW is centred in the client,
// its lines left-aligned, th / lines apart plus 3 pixels, starting at y = 55.
Rect MessageLineRect(int clientW, int textW, int textH, int lines, int index);

}  // namespace verev::skin
