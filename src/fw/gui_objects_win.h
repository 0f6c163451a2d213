// How many GDI and USER objects this process holds: what a leak check compares
// before and after repeating something many times.
#pragma once

namespace verev::fw {

struct GuiObjectCounts {
  unsigned gdi = 0;
  unsigned user = 0;
  // True when the system's own counters (GetGuiResources) answered; false when
  // they are missing (Wine leaves GetGuiResources unimplemented) and the
  // objects were counted in the handle tables instead.
  bool fromSystem = false;
};

// GetGuiResources of this process when the system implements it. Otherwise the
// live handles of this process: every GDI object (stock objects and DCs
// included) and, for USER, its windows, menus and icons/cursors, found by asking
// each handle-table slot by its short (index-only) form, which Wine accepts for
// any generation.
GuiObjectCounts CountGuiObjects();

// The live GDI objects of this process of one kind (OBJ_BITMAP, OBJ_MEMDC, ...), from
// the handle table: what tells which kind a leak is made of. Wine only: 0 where the
// table cannot be read by short handles (Windows, where GetGuiResources works).
unsigned CountGdiObjectsOfType(unsigned long objectType);

}  // namespace verev::fw
