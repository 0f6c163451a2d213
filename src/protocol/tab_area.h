// Where a shown game frame sits inside the hall: the hall places nothing else
// there, and each game process moves its own frame into it.
#pragma once

#include "skin/skin_geometry.h"

namespace verev::protocol {

// The client rectangle less 4 pixels left, right and bottom and the 30-pixel
// title band. Never negative in size: the hall starts at 1 x 1.
skin::Rect TabArea(const skin::Rect& client);

}  // namespace verev::protocol
