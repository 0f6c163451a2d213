// The tab strip of the hall window on screen: its two image lists, the tooltip
// that shows a tab's account record, painting into the hall's background buffer,
// and the mouse reactions of TabStrip applied to the window (invalidation,
// tooltip, leave tracking). The hall window owns one and forwards to it; the
// decisions themselves live in tab_strip.h.
#pragma once

#include <windows.h>

#include <optional>

#include "fw/handles_win.h"
#include "hall/tab_model.h"
#include "hall/tab_strip.h"

namespace verev::hall {

class TabStripView {
 public:
  TabStripView() = default;
  ~TabStripView();
  TabStripView(const TabStripView&) = delete;
  TabStripView& operator=(const TabStripView&) = delete;

  // Cuts the tab strip (3 cells of 189 x 22) and the close box strip (3 cells of
  // 13 x 13) into image lists, the key colour masked out, and creates the
  // tooltip. The bitmaps stay the caller's. False when something failed.
  bool Init(HWND hall, HBITMAP tabs, HBITMAP closeBoxes);

  // Draws every tab into dc (the hall's background buffer), with the window's
  // font and black captions.
  void Paint(HDC dc, const TabModel& model) const;

  // WM_NCHITTEST, with the point in client coordinates; captionHit: the frame's
  // own hit test called the point caption (the hall is not maximised).
  void OnHitTest(POINT client, const TabModel& model, bool captionHit);
  // Left button down. Selects the tab under the point; returns the tab whose
  // frame must come to the front, if any. inStrip tells whether the strip took it.
  std::optional<int> OnPress(POINT client, TabModel& model, bool hallPageVisible, bool& inStrip);
  // Left button up: the tab whose close box was released on.
  std::optional<int> OnRelease(POINT client, const TabModel& model, bool& inStrip) const;
  // Middle button up: the tab under the point.
  std::optional<int> OnMiddleRelease(POINT client, const TabModel& model, bool& inStrip) const;
  // True when a double click fell on the strip (and must do nothing).
  bool SwallowsDoubleClick(POINT client, const TabModel& model) const;
  // WM_MOUSELEAVE (clientLeave) or WM_NCMOUSELEAVE.
  void OnLeave(bool clientLeave);
  void ClearHover() { strip_.ClearHover(); }

  // Every message on the hall's default path goes to the tooltip.
  void RelayEvent(const MSG& msg) const;

  const TabStrip& state() const { return strip_; }
  HWND tooltip() const { return tip_; }

 private:
  void Apply(const StripEffects& fx, const TabModel& model);
  void Invalidate(const Rect& r) const;
  void SetTip(bool on, u16view text) const;

  HWND hall_ = nullptr;
  HWND tip_ = nullptr;  // destroyed with this object (or with the hall)
  fw::UniqueImageList tabs_;
  fw::UniqueImageList closeBoxes_;
  TabStrip strip_;
  bool leaveTracked_ = false;
};

}  // namespace verev::hall
