// ImageButton: the push button of every skinned window. It draws itself from a strip of
// four state images (normal, hover, pressed, disabled) over its parent's skin, with
// an optional centred caption and tooltip; clicks reach the parent as the platform
// button's WM_COMMAND.
//
// The button is owner-drawn, so its parent must pass WM_DRAWITEM back to it:
// SkinnedDialog does (ReflectDrawItem) for every skinned child.
#pragma once

#include <windows.h>

#include <string>

#include "fw/control_win.h"
#include "fw/handles_win.h"
#include "skin/skin_paint_win.h"

namespace verev::skin {

// A control that paints itself when its parent hands WM_DRAWITEM back.
class OwnerDrawn {
 public:
  virtual void DrawItem(const DRAWITEMSTRUCT& item) = 0;

 protected:
  ~OwnerDrawn() = default;
};

// Passes a parent's WM_DRAWITEM to the control object it is about. True when handled.
bool ReflectDrawItem(LPARAM lp);

class ImageButton : public fw::Control, public OwnerDrawn {
 public:
  static constexpr int kStateCount = 4;
  enum State { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };

  ImageButton() = default;
  ~ImageButton() override;

  // A new button window with its right edge at x (parent client coordinates) and its
  // top at y, one strip state in size. The strip stays the caller's.
  bool CreateImageButton(int x, int y, UINT id, HWND parent, HBITMAP strip);
  // A new, empty-captioned button window at `rect`.
  bool CreateButton(const RECT& rect, UINT id, HWND parent);

  // Destroys the window (and tooltip) so that the object can get a new one.
  void DestroyButton();

  // Takes the four states from `strip` (still the caller's afterwards); with `resize`
  // the window becomes one state in size.
  bool SetImageStrip(HBITMAP strip, bool resize);
  void SetToolTipText(const wchar_t* text);

  // Forgets the mouse: for a button moved away from under it without a leave notice.
  void ResetHover() {
    hover_ = false;
    tracking_ = false;
  }

  // The state image a paint uses (and latches the press), from the item state flags.
  int ChooseState(UINT itemState);

  void DrawItem(const DRAWITEMSTRUCT& item) override;
  bool PreTranslateMessage(MSG& msg) override;

  bool hover() const { return hover_; }
  bool pressLatched() const { return pressLatch_; }
  const std::wstring& toolTipText() const { return toolTipText_; }
  HWND toolTipWindow() const { return toolTip_.get(); }

  std::wstring text_;
  COLORREF textColor_ = RGB(0, 0, 0);

 protected:
  void OnSubclassed() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  void RefreshWindowRect();
  void DrawImage(HDC dc, int state, int w, int h) const;
  void DrawCaption(HDC dc, int state) const;

  bool tracking_ = false;
  bool hover_ = false;
  RECT windowRect_{};
  fw::UniqueImageList imageList_;
  bool pressLatch_ = false;
  bool showToolTip_ = false;
  UniqueWindow toolTip_;
  std::wstring toolTipText_;
  bool ownsWindow_ = false;
};

// Requests hover (after 10 ms) and leave notices for `hwnd`.
bool TrackHoverAndLeave(HWND hwnd);

}  // namespace verev::skin
