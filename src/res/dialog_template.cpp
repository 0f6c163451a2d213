#include "res/dialog_template.h"

#include "base/win32_numbers.h"

#include <cstddef>

namespace verev::res {
namespace {

constexpr std::uint16_t kOrdinalMarker = 0xFFFF;

// Little-endian cursor over the template bytes. Every read fails (and keeps
// failing) once the data runs out, so a parse can check once per step.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool ok() const { return ok_; }

  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return bytes_[pos_++];
  }
  std::uint16_t U16() {
    if (!Need(2)) return 0;
    const auto v = static_cast<std::uint16_t>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    const std::uint32_t hi = U16();
    return lo | (hi << 16);
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }

  // A zero-terminated UTF-16 string.
  u16 String() {
    u16 s;
    while (ok_) {
      const char16_t c = U16();
      if (!ok_ || c == 0) break;
      s.push_back(c);
    }
    return s;
  }

  NameOrOrdinal NameOrId() {
    NameOrOrdinal n;
    const std::uint16_t first = U16();
    if (!ok_ || first == 0) return n;
    if (first == kOrdinalMarker) {
      n.isOrdinal = true;
      n.ordinal = U16();
      return n;
    }
    n.name.push_back(static_cast<char16_t>(first));
    n.name += String();
    return n;
  }

  std::vector<std::uint8_t> Bytes(std::size_t count) {
    if (!Need(count)) return {};
    std::vector<std::uint8_t> out(bytes_.begin() + pos_, bytes_.begin() + pos_ + count);
    pos_ += count;
    return out;
  }

  // Items start on 32-bit boundaries counted from the start of the template.
  void AlignTo4() {
    const std::size_t aligned = (pos_ + 3) & ~std::size_t{3};
    if (aligned > bytes_.size()) {
      ok_ = false;
      return;
    }
    pos_ = aligned;
  }

 private:
  bool Need(std::size_t n) {
    if (ok_ && bytes_.size() - pos_ >= n) return true;
    ok_ = false;
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

void ReadRect(Cursor& c, std::int16_t& x, std::int16_t& y, std::int16_t& cx, std::int16_t& cy) {
  x = c.S16();
  y = c.S16();
  cx = c.S16();
  cy = c.S16();
}

// Both formats end an item with its class, its text and a counted block of
// creation data (the count word itself is not part of the count).
void ReadItemTail(Cursor& c, TemplateItem& item) {
  item.windowClass = c.NameOrId();
  item.text = c.NameOrId();
  const std::uint16_t extra = c.U16();
  item.creationData = c.Bytes(extra);
}

TemplateItem ReadItem(Cursor& c, bool extended) {
  TemplateItem item;
  c.AlignTo4();
  if (extended) {
    item.helpId = c.U32();
    item.exStyle = c.U32();
    item.style = c.U32();
    ReadRect(c, item.x, item.y, item.cx, item.cy);
    item.id = c.U32();
  } else {
    item.style = c.U32();
    item.exStyle = c.U32();
    ReadRect(c, item.x, item.y, item.cx, item.cy);
    item.id = c.U16();
  }
  ReadItemTail(c, item);
  return item;
}

}  // namespace

const TemplateItem* DialogTemplate::FindItem(std::uint32_t id) const {
  for (const auto& item : items) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

u16 ItemClassName(const TemplateItem& item) {
  if (!item.windowClass.isOrdinal) return item.windowClass.name;
  switch (item.windowClass.ordinal) {
    case 0x80: return u"Button";
    case 0x81: return u"Edit";
    case 0x82: return u"Static";
    case 0x83: return u"ListBox";
    case 0x84: return u"ScrollBar";
    case 0x85: return u"ComboBox";
    default: return u"";
  }
}

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes) {
  Cursor c(bytes);
  DialogTemplate t;
  std::uint16_t count = 0;
  // An extended template starts with version 1 and the signature 0xFFFF; a
  // plain one starts with its style, whose high word is never 0xFFFF in practice.
  if (bytes.size() >= 4 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0xFF && bytes[3] == 0xFF) {
    t.extended = true;
    c.U32();
    t.helpId = c.U32();
    t.exStyle = c.U32();
    t.style = c.U32();
  } else {
    t.style = c.U32();
    t.exStyle = c.U32();
  }
  count = c.U16();
  ReadRect(c, t.x, t.y, t.cx, t.cy);
  t.menu = c.NameOrId();
  t.windowClass = c.NameOrId();
  t.title = c.String();
  if (t.style & win32::kDsSetFont) {
    t.hasFont = true;
    t.fontPoints = c.U16();
    if (t.extended) {
      t.fontWeight = c.U16();
      t.fontItalic = c.U8() != 0;
      t.fontCharset = c.U8();
    }
    t.fontFace = c.String();
  }
  if (!c.ok()) return std::nullopt;
  t.items.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    t.items.push_back(ReadItem(c, t.extended));
    if (!c.ok()) return std::nullopt;
  }
  return t;
}

}  // namespace verev::res
