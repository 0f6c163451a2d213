/*
 * Insets the client rectangle, then clamps right and bottom so a client smaller than the insets
 * gives an empty area; a 1 x 1 client gives {4, 30, 4, 30}.
 */
#include "protocol/tab_area.h"

#include <algorithm>

namespace verev::protocol {

namespace {
constexpr int kSideInset = 4;
constexpr int kTitleBand = 30;
}  // namespace

skin::Rect TabArea(const skin::Rect& client) {
  skin::Rect r{client.left + kSideInset, client.top + kTitleBand, client.right - kSideInset,
               client.bottom - kSideInset};
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
  return r;
}

}  // namespace verev::protocol
