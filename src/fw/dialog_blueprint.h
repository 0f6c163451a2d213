// Builds an in-memory dialog template (the DLGTEMPLATE / DLGITEMTEMPLATE byte
// layout that DialogBoxIndirect and CreateDialogIndirect read), so that windows
// and tests can create dialogs without a resource script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace verev::fw {

// Predefined control classes, by the atom the template format uses for them.
enum class ControlClass : std::uint16_t {
  kButton = 0x0080,
  kEdit = 0x0081,
  kStatic = 0x0082,
  kListBox = 0x0083,
  kScrollBar = 0x0084,
  kComboBox = 0x0085,
};

struct ControlBlueprint {
  std::uint32_t style = 0;  // WS_CHILD | WS_VISIBLE are added by the builder
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::uint16_t id = 0;
  ControlClass predefined = ControlClass::kStatic;
  std::u16string className;  // when non-empty, used instead of `predefined`
  std::u16string text;
};

struct DialogBlueprint {
  std::uint32_t style = 0;  // DS_SETFONT is added when `fontName` is non-empty
  std::uint32_t exStyle = 0;
  std::int16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  std::u16string title;
  std::uint16_t pointSize = 9;
  std::u16string fontName = u"MS Shell Dlg";
  std::vector<ControlBlueprint> items;
};

// A template's bytes; at most 65535 items (the format's limit) are written. The vector's storage is suitably aligned for the DWORD
// alignment the format requires (operator new alignment).
std::vector<std::uint8_t> BuildDialogTemplate(const DialogBlueprint& layout);

}  // namespace verev::fw
