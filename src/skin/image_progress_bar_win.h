// ImageProgressBar: a progress bar drawn from two skin bitmaps, a track and a bar fill,
// over its parent's skin. Range and position are the platform control's own.
#pragma once

#include <windows.h>

#include "fw/control_win.h"
#include "fw/handles_win.h"

namespace verev::skin {

class ImageProgressBar : public fw::Control {
 public:
  ImageProgressBar() = default;

  // Takes both bitmaps over and sizes the control to the track.
  bool SetImages(fw::UniqueBitmap track, fw::UniqueBitmap bar);

  const RECT& trackRect() const { return trackRect_; }
  const RECT& barRect() const { return barRect_; }

 protected:
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void OnPaint();

  fw::UniqueBitmap trackBitmap_;
  fw::UniqueBitmap barBitmap_;
  RECT trackRect_{};
  RECT barRect_{};
};

}  // namespace verev::skin
