#include "fw/dialog_blueprint.h"

#include "base/win32_numbers.h"

#include <algorithm>

namespace verev::fw {
namespace {

class ByteWriter {
 public:
  void Word(std::uint16_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Dword(std::uint32_t v) {
    Word(static_cast<std::uint16_t>(v & 0xFFFF));
    Word(static_cast<std::uint16_t>(v >> 16));
  }
  void Short(std::int16_t v) { Word(static_cast<std::uint16_t>(v)); }
  // A null-terminated UTF-16 string; an embedded null would end it early, so
  // the text is cut there rather than leaving stray units in the template.
  void String(const std::u16string& s) {
    for (char16_t c : s) {
      if (c == 0) break;
      Word(static_cast<std::uint16_t>(c));
    }
    Word(0);
  }
  void AlignDword() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<std::uint8_t> bytes_;
};

void WriteItem(ByteWriter& w, const ControlBlueprint& item) {
  w.AlignDword();
  w.Dword(item.style | win32::kWsChild | win32::kWsVisible);
  w.Dword(item.exStyle);
  w.Short(item.x);
  w.Short(item.y);
  w.Short(item.cx);
  w.Short(item.cy);
  w.Word(item.id);
  if (item.className.empty()) {
    w.Word(0xFFFF);
    w.Word(static_cast<std::uint16_t>(item.predefined));
  } else {
    w.String(item.className);
  }
  w.String(item.text);
  w.Word(0);  // no creation data
}

}  // namespace

std::vector<std::uint8_t> BuildDialogTemplate(const DialogBlueprint& layout) {
  ByteWriter w;
  const bool hasFont = !layout.fontName.empty();
  w.Dword(layout.style | (hasFont ? win32::kDsSetFont : 0u));
  w.Dword(layout.exStyle);
  // The count is a WORD: items beyond it are left out rather than written
  // unannounced after the last counted one.
  const std::size_t count = std::min<std::size_t>(layout.items.size(), 0xFFFF);
  w.Word(static_cast<std::uint16_t>(count));
  w.Short(layout.x);
  w.Short(layout.y);
  w.Short(layout.cx);
  w.Short(layout.cy);
  w.Word(0);  // no menu
  w.Word(0);  // the predefined dialog class
  w.String(layout.title);
  if (hasFont) {
    w.Word(layout.pointSize);
    w.String(layout.fontName);
  }
  for (std::size_t i = 0; i < count; ++i) WriteItem(w, layout.items[i]);
  return w.Take();
}

}  // namespace verev::fw
