// CImgProgress: a progress bar drawn from two skin bitmaps, a track and a bar fill,
// over its parent's skin. Range and position are the platform control's own.
#pragma once

#include <windows.h>

#include "fw/control_win.h"
#include "fw/handles_win.h"

namespace verev::skin {

class CImgProgress : public fw::Control {
 public:
  CImgProgress() = default;

  // Takes both bitmaps over and sizes the control to the track.
  bool SetImages(fw::UniqueBitmap track, fw::UniqueBitmap bar);

  const RECT& trackRect() const { return m_rcTrack; }
  const RECT& barRect() const { return m_rcBar; }

 protected:
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnPaint();

  fw::UniqueBitmap m_hbmTrack;
  fw::UniqueBitmap m_hbmBar;
  RECT m_rcTrack{};
  RECT m_rcBar{};
};

}  // namespace verev::skin
