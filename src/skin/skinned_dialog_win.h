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
// A derived dialog states its frame in one SkinnedFrameStyle value and hands its bitmaps
// over in SkinImages: it calls ApplySkin from OnInitDialog after SkinnedDialog::OnInitDialog,
// and passes the messages it does not handle to SkinnedDialog::OnMessage.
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

// How a skinned frame looks and behaves.
struct SkinnedFrameStyle {
  int titleHeight = -1;  // -1: the whole window is the title band
  int border = 3;
  TitleButtonSpacing buttons{};
  bool showTitle = true;
  bool showIcon = true;
  COLORREF titleColor = RGB(255, 255, 255);
  int titleWeight = FW_NORMAL;
  bool stretchBackground = true;  // a stretched nine-grid; false paints it one to one
  bool sizeToBackground = false;  // the window takes the background's size
  bool resizable = false;         // the borders resize and the title double-click maximises
};

// The frame of most dialogs: a 30-pixel title band, a 4-pixel border and the title
// buttons flush with the top right corner.
SkinnedFrameStyle TitledFrameStyle();

// The bitmaps a skinned frame paints with; the dialog owns them from ApplySkin on.
// A null button strip means no such button.
struct SkinImages {
  fw::UniqueBitmap background;
  fw::UniqueBitmap close;
  fw::UniqueBitmap minimize;
  fw::UniqueBitmap maximize;
  fw::UniqueBitmap restore;
};

class SkinnedDialog : public fw::Dialog {
 public:
  explicit SkinnedDialog(UINT templateId, HWND parent = nullptr);
  explicit SkinnedDialog(std::vector<std::uint8_t> memoryTemplate, HWND parent = nullptr);
  ~SkinnedDialog() override;

  // Installs the frame and its bitmaps. May be called again to re-skin.
  void ApplySkin(const SkinnedFrameStyle& style, SkinImages images);
  void SetTitleText(const wchar_t* caption);
  void ApplyWindowRegion();
  void InvalidateTitleButtons();

  virtual void OnTitleClose();
  virtual void OnTitleMinimize();
  virtual LRESULT ToggleMaximize();
  virtual void UpdateMaxButton(bool maximized);

  const SkinnedFrameStyle& style() const { return style_; }
  void SetResizable(bool resizable) { style_.resizable = resizable; }
  // The largest size a skinned maximise takes (the work area's size until set).
  void SetMaximumSize(int width, int height) { maxSize_ = {width, height}; }
  bool maximized() const { return maximized_; }
  // Where the window goes back to from a skinned maximise.
  const RECT& restoreRect() const { return restoreRect_; }
  const ImageButton& closeButton() const { return closeButton_; }
  const ImageButton& minimizeButton() const { return minButton_; }
  const ImageButton& maximizeButton() const { return maxButton_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

  // The base handlers, for derived windows that handle these messages themselves
  // and chain to the base.
  BOOL OnEraseBkgnd(HDC target);
  LRESULT OnNcHitTest(LPARAM screenPoint);
  void OnNcLButtonDown(WPARAM hit, LPARAM screenPoint);
  void OnSize(int cx);

  FrameMetrics Frame() const { return {style_.border, style_.titleHeight}; }
  // The dialog font's LOGFONT height (0 without a font).
  int DialogFontHeight() const;

 private:
  void DrawSkin(HDC dc, int w, int h) const;
  void DrawIconAndTitle(HDC dc) const;
  bool HasSmallIcon() const;
  void CreateTitleButton(ImageButton& button, const std::optional<Rect>& rect, UINT id, HBITMAP strip,
                         const wchar_t* tip);
  TitleButtonSizes CurrentButtonSizes() const;

  SkinnedFrameStyle style_;
  SkinImages images_;
  ImageButton closeButton_;
  ImageButton minButton_;
  ImageButton maxButton_;
  SIZE maxSize_{1440, 900};
  RECT restoreRect_{};
  bool maximized_ = false;
};

}  // namespace verev::skin
