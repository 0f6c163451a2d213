// Where the add-account drop-down hangs: right-aligned under the hall's link.
#pragma once

#include "skin/skin_geometry.h"

namespace verev::hall {

// Screen coordinates of the link's right and bottom edges.
skin::Point DropDownOrigin(int linkRight, int linkBottom, int dropDownWidth);

}  // namespace verev::hall
