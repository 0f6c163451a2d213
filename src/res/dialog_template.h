// Reader for the binary dialog templates that the resource compiler produces
// (DLGTEMPLATE and DLGTEMPLATEEX with their items). The checks of our own
// resources parse the templates themselves instead of creating the dialogs, so
// that a wrong style, id or text is reported as such rather than as an odd
// window. The reader never trusts the bytes: every field is bounds-checked and
// a template that is cut short or malformed gives no result.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/text.h"

namespace verev::res {

// A name field of a template: absent (an empty string in the template), a
// number (0xFFFF followed by the ordinal) or a string.
struct NameOrOrdinal {
  bool isOrdinal = false;
  std::uint16_t ordinal = 0;
  u16 name;

  bool empty() const { return !isOrdinal && name.empty(); }
  friend bool operator==(const NameOrOrdinal&, const NameOrOrdinal&) = default;
};

struct TemplateItem {
  std::uint32_t helpId = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  // Plain templates store a 16-bit id; it is kept as written (0xFFFF for -1).
  std::uint32_t id = 0;
  NameOrOrdinal windowClass;  // the predefined classes are ordinals 0x80..0x85
  NameOrOrdinal text;          // an ordinal text names a resource (an icon, say)
  std::vector<std::uint8_t> creationData;
};

struct DialogTemplate {
  bool extended = false;
  std::uint32_t helpId = 0;
  std::uint32_t exStyle = 0;
  std::uint32_t style = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;
  NameOrOrdinal menu;
  NameOrOrdinal windowClass;
  u16 title;
  // Present only when the style has DS_SETFONT.
  bool hasFont = false;
  std::uint16_t fontPoints = 0;
  std::uint16_t fontWeight = 0;  // extended templates only
  bool fontItalic = false;       // extended templates only
  std::uint8_t fontCharset = 0;  // extended templates only
  u16 fontFace;
  std::vector<TemplateItem> items;

  const TemplateItem* FindItem(std::uint32_t id) const;
};

// The class name a control of the template is created with: the predefined
// ordinals become "Button", "Edit", "Static", "ListBox", "ScrollBar" and
// "ComboBox"; a string class is returned as written; anything else gives "".
u16 ItemClassName(const TemplateItem& item);

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> bytes);

}  // namespace verev::res
