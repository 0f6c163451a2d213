// SkinnedDialog: the base of every skinned window. It replaces the system frame: the
// background is painted from one skin bitmap (a stretched nine-grid, or one to one),
// the icon and window text sit in a title band, up to three title buttons sit at the
// top right, the corners are cut where the skin has the key colour, the title band
// drags the window, the borders may resize it, and a skinned maximise fills the
// work area without using the system's maximised state.
//
// Skinned children (ImageButton, SkinLabel, ImageProgressBar) look transparent by asking this
// window to paint its background into their own memory DC (PaintParentBackground).
//
// Derived dialogs set the m_ fields and call SetSkin from OnInitDialog after calling
// SkinnedDialog::OnInitDialog, and pass the messages they do not handle to
// SkinnedDialog::OnMessage.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "fw/dialog_win.h"
#include "fw/handles_win.h"
#include "skin/image_button_win.h"
#include "skin/skinned_dialog.h"

namespace verev::skin {

inline constexpr UINT kIdTitleClose = 50000;
inline constexpr UINT kIdTitleMinimize = 50001;
inline constexpr UINT kIdTitleMaximize = 50002;

class SkinnedDialog : public fw::Dialog {
 public:
  explicit SkinnedDialog(UINT templateId, HWND parent = nullptr);
  explicit SkinnedDialog(std::vector<std::uint8_t> memoryTemplate, HWND parent = nullptr);
  ~SkinnedDialog() override;

  // Installs the skin. The background and the maximise / restore strips become this
  // window's; the close and minimise strips are only copied and stay the caller's.
  // A null strip means no such button. May be called again to re-skin.
  bool SetSkin(HBITMAP close, HBITMAP minimize, fw::UniqueBitmap background,
               bool resizeToImage, bool stretch, fw::UniqueBitmap maximize,
               fw::UniqueBitmap restore);
  void SetTitleText(const wchar_t* caption);
  void ApplyWindowRegion();
  void InvalidateTitleButtons();

  virtual void OnTitleClose();
  virtual void OnTitleMinimize();
  virtual LRESULT ToggleMaximize();
  virtual void UpdateMaxButton(bool maximized);

  bool showTitle_ = true;
  bool showIcon_ = true;
  int titleHeight_ = -1;
  int buttonRight_ = 5;
  int buttonTop_ = 1;
  int buttonGap_ = 0;
  int border_ = 3;
  COLORREF titleColor_ = RGB(255, 255, 255);
  int titleWeight_ = 400;
  fw::UniqueBitmap backBitmap_;
  ImageButton closeButton_;
  ImageButton minButton_;
  ImageButton maxButton_;
  int maxWidth_ = 1440;
  int maxHeight_ = 900;
  RECT restoreRect_{};
  bool maximized_ = false;
  bool resizable_ = false;
  bool stretch_ = false;
  fw::UniqueBitmap maxBitmap_;
  fw::UniqueBitmap restoreBitmap_;

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  // The base handlers, for derived windows that handle these messages themselves
  // and chain to the base.
  BOOL OnEraseBkgnd(HDC target);
  LRESULT OnNcHitTest(LPARAM screenPoint);
  void OnNcLButtonDown(WPARAM hit, LPARAM screenPoint);
  void OnSize(int cx);

  FrameMetrics Frame() const { return {border_, titleHeight_}; }
  // The dialog font's LOGFONT height (0 without a font).
  int DialogFontHeight() const;

 private:
  void DrawSkin(HDC dc, int w, int h) const;
  void DrawIconAndTitle(HDC dc) const;
  bool HasSmallIcon() const;
  void CreateTitleButton(ImageButton& button, const std::optional<Rect>& rect, UINT id, HBITMAP strip,
                         const wchar_t* tip);
  TitleButtonSizes CurrentButtonSizes() const;
};

}  // namespace verev::skin
