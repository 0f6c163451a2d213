/*
 * Maps the hall's tab strip to pixels and turns mouse positions and buttons into effects for the
 * window layer to apply. Every rectangle is derived from a tab's left edge, 120 + 189 i.
 * HitTestStrip is the single point-to-tab decision that each TabStrip mouse method starts from.
 * TabStrip keeps the hovered tab, the hovered part and whether the tooltip is on. MouseMove, Press
 * and Leave update that state and report repaints, while the release and double-click handlers
 * only read the hit, and TabCellOf and CloseCellOf read the same state when painting.
 */
#include "hall/tab_strip.h"

namespace verev::hall {

namespace {
// Tab i starts at 120 + 189 i, so tab 2 starts at 498.
int TabLeft(int i) { return kStripLeft + kTabWidth * i; }
}  // namespace

Rect TabRect(int i) {
  return {TabLeft(i), kStripTop, TabLeft(i) + kTabWidth, kStripTop + kTabHeight};
}

Rect CloseBoxRect(int i) {
  const int left = TabLeft(i) + kCloseBoxInset;
  return {left, kStripTop, left + kCloseBoxSize, kStripTop + kCloseBoxSize};
}

Rect CaptionRect(int i) {
  // The caption runs from 16 pixels in up to the close box's left edge, so for tab 0 it spans x
  // 136 to 296 and rows 8 to 22.
  return {TabLeft(i) + kCaptionInset, kCaptionTop, TabLeft(i) + kCloseBoxInset, kCaptionBottom};
}

Rect StripRect(int count) {
  // With count 0 the right edge equals the left edge, which gives an empty rectangle.
  return {kStripLeft, kStripTop, TabLeft(count), kStripTop + kTabHeight};
}

std::optional<StripHit> HitTestStrip(Point p, int count) {
  if (count <= 0) return std::nullopt;
  // Both strip edges are excluded, so with one tab only x 121 to 308 count.
  if (p.x <= kStripLeft || p.x >= TabLeft(count)) return std::nullopt;
  if (p.y < kStripTop || p.y > kStripLastRow) return std::nullopt;
  StripHit hit;
  // Integer division picks the tab: x = 308 gives (308 - 120) / 189 = 0, and x = 309 gives 1.
  hit.tab = (p.x - kStripLeft) / kTabWidth;
  const Rect box = CloseBoxRect(hit.tab);
  // Only the bottom is checked vertically, since row 3 is already the strip's top; x = 308, y = 15
  // is in the box, while y = 16 is not.
  hit.closeBox = p.x >= box.left && p.x < box.right && p.y < box.bottom;
  return hit;
}

StripEffects TabStrip::MouseMove(Point p, int count, bool leftDown) {
  StripEffects fx;
  const auto hit = HitTestStrip(p, count);
  if (!hit) {
    if (hoverTab_ != -1) fx.repaint.push_back(TabRect(hoverTab_));
    if (tipActive_) fx.tip = TipChange::kHide;
    hoverTab_ = -1;
    hoverPart_ = kPartNone;
    tipActive_ = false;
    return fx;
  }
  fx.inStrip = true;
  const int i = hit->tab;
  int part = kPartBody;
  if (!tipActive_) {
    fx.tip = TipChange::kShow;
    fx.tipTab = i;
    tipActive_ = true;
  } else if (i != hoverTab_) {
    // Off now; the next move switches it on again with the new tab's record.
    fx.tip = TipChange::kHide;
    tipActive_ = false;
  }
  // Over the close box the tip is switched off even if the branch above just switched it on, and
  // tipTab is reset.
  if (hit->closeBox) {
    part = leftDown ? kPartClosePressed : kPartCloseHot;
    fx.tip = TipChange::kHide;
    fx.tipTab = -1;
    tipActive_ = false;
  }
  // Same tab and same part as before means no repaint, but any tip change set above is still
  // reported.
  if (i == hoverTab_ && part == hoverPart_) return fx;
  if (hoverTab_ != -1)
    fx.repaint.push_back(hoverTab_ == i ? CloseBoxRect(i) : TabRect(hoverTab_));
  const bool tabChanged = i != hoverTab_;
  hoverTab_ = i;
  hoverPart_ = part;
  if (tabChanged) fx.repaint.push_back(TabRect(i));
  return fx;
}

StripEffects TabStrip::Press(Point p, int count, int selected, bool hallPageVisible) {
  StripEffects fx;
  const auto hit = HitTestStrip(p, count);
  if (!hit) return fx;
  fx.inStrip = true;
  const int i = hit->tab;
  // Pressing another tab selects and shows it; the old selected tab is repainted only when its
  // index lies within the current count.
  if (i != selected) {
    fx.select = i;
    fx.show = i;
    if (selected >= 0 && selected < count) fx.repaint.push_back(TabRect(selected));
    fx.repaint.push_back(TabRect(i));
  } else if (hallPageVisible) {
    // A press on the already selected tab shows its frame only while the hall page covers the
    // tabs.
    fx.show = i;
  }
  if (hit->closeBox) {
    // A hover left on another tab would otherwise stay drawn as hovered.
    if (hoverTab_ != -1 && hoverTab_ != i) fx.repaint.push_back(TabRect(hoverTab_));
    // Hover moves straight onto the pressed close box, so the pressed cell is drawn before any
    // move arrives.
    hoverTab_ = i;
    hoverPart_ = kPartClosePressed;
    fx.repaint.push_back(CloseBoxRect(i));
  }
  return fx;
}

StripEffects TabStrip::Release(Point p, int count) const {
  StripEffects fx;
  const auto hit = HitTestStrip(p, count);
  if (!hit) return fx;
  fx.inStrip = true;
  // The close depends only on where the release lands, not on where the press was.
  if (hit->closeBox) fx.close = hit->tab;
  return fx;
}

StripEffects TabStrip::MiddleRelease(Point p, int count) const {
  StripEffects fx;
  const auto hit = HitTestStrip(p, count);
  if (!hit) return fx;
  fx.inStrip = true;
  fx.close = hit->tab;
  return fx;
}

StripEffects TabStrip::DoubleClick(Point p, int count) const {
  StripEffects fx;
  fx.inStrip = HitTestStrip(p, count).has_value();
  return fx;
}

StripEffects TabStrip::Leave() {
  StripEffects fx;
  if (hoverTab_ != -1) fx.repaint.push_back(TabRect(hoverTab_));
  ClearHover();
  return fx;
}

void TabStrip::ClearHover() {
  hoverTab_ = -1;
  hoverPart_ = kPartNone;
}

int TabStrip::TabCellOf(int i, int selected) const {
  // The selected look takes precedence over the hovered look.
  if (i == selected) return kTabSelected;
  if (i == hoverTab_) return kTabHovered;
  return kTabNormal;
}

std::optional<int> TabStrip::CloseCellOf(int i) const {
  // Only the hovered tab gets a close box. hoverPart_ doubles as the close box image cell, so a
  // hovered body draws cell 0.
  if (i != hoverTab_ || hoverPart_ == kPartNone) return std::nullopt;
  return hoverPart_;
}

}  // namespace verev::hall
