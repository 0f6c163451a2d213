/*
 * The left edge is the link's right minus the width: (900, 40, 284) gives (616, 40).
 */
#include "hall/add_account_drop_down.h"

namespace verev::hall {

skin::Point DropDownOrigin(int linkRight, int linkBottom, int dropDownWidth) {
  return {linkRight - dropDownWidth, linkBottom};
}

}  // namespace verev::hall
