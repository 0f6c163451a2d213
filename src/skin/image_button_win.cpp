/*
 * Implements the owner-drawn image button. A BUTTON window is created, or an existing one is
 * subclassed, and switched to BS_OWNERDRAW. Each WM_DRAWITEM the parent hands back through
 * ReflectDrawItem is painted off-screen in three layers (parent background, one strip image,
 * caption) and then copied once to the screen. OnMessage keeps the hover, tracking and press-latch
 * flags that ChooseState reads. It also refreshes the cached window rectangle that DrawItem sizes
 * its canvas from. The tooltip is fed mouse messages only through PreTranslateMessage, so it
 * depends on the message loop calling that hook.
 */
#include "skin/image_button_win.h"

#include <commctrl.h>

#include "skin/skin_image_win.h"

namespace verev::skin {

// Hover tracking ends after its one WM_MOUSEHOVER; the button asks again only after WM_MOUSELEAVE
// clears tracking_, so it gets one hover notice each time the mouse enters.
bool TrackHoverAndLeave(HWND hwnd) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = hwnd;
  track.dwHoverTime = 10;
  return ::TrackMouseEvent(&track) != FALSE;
}

// False means nothing was drawn here: a null lParam, an item that is not a button, or a window
// with no OwnerDrawn object behind it (the dynamic_cast filters out other control types).
bool ReflectDrawItem(LPARAM lp) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  if (!item || item->CtlType != ODT_BUTTON) return false;
  auto* target = dynamic_cast<OwnerDrawn*>(fw::Window::FromHandle(item->hwndItem));
  if (!target) return false;
  target->DrawItem(*item);
  return true;
}

// The tooltip is an owned window of the button, and destroying the button also destroys it, so it
// is released first while its handle is still valid.
ImageButton::~ImageButton() {
  toolTip_.reset();
  // A window this object created goes with it; a template's button stays its dialog's.
  if (ownsWindow_ && hwnd()) ::DestroyWindow(hwnd());
}

// Refuses when the object already has a window. The control ID travels in the HMENU argument, and
// the instance comes from the parent. If Subclass fails, the new window is destroyed so no bare
// BUTTON is left on the parent, and ownsWindow_ stays false.
bool ImageButton::CreateButton(const RECT& rect, UINT id, HWND parent) {
  if (hwnd()) return false;
  HWND h = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                             reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(parent, GWLP_HINSTANCE)),
                             nullptr);
  if (!h) return false;
  if (!Subclass(h)) {
    ::DestroyWindow(h);
    return false;
  }
  ownsWindow_ = true;
  return true;
}

bool ImageButton::CreateImageButton(int x, int y, UINT id, HWND parent, HBITMAP strip) {
  const SIZE size = BitmapSize(strip);
  // x is the right edge. With a 132x28 strip each state is 132 / 4 = 33 wide, so x = 400, y = 60
  // gives the rect 367,60 to 400,88.
  const RECT rect{x - size.cx / kStateCount, y, x, y + size.cy};
  if (!CreateButton(rect, id, parent)) return false;
  // A failed create returns before imageList_ is touched.
  imageList_ = MakeKeyedImageList(strip, kStateCount);
  RefreshWindowRect();
  return true;
}

// Resets every per-window flag so a later create starts clean. Unlike the destructor, this
// destroys the window whether or not ownsWindow_ is set.
void ImageButton::DestroyButton() {
  toolTip_.reset();
  showToolTip_ = false;
  imageList_.reset();
  ResetHover();
  pressLatch_ = false;
  if (hwnd()) ::DestroyWindow(hwnd());
  ownsWindow_ = false;
}

// Keeps the window's existing caption as text_, which matters for a template's button. Only the
// BS_TYPEMASK bits are replaced, so bits such as WS_VISIBLE survive and the parent gets
// WM_DRAWITEM instead of the system painting.
void ImageButton::OnSubclassed() {
  text_ = WindowText(hwnd());
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd(), GWL_STYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
  RefreshWindowRect();
}

// DrawItem uses only the width and height of this screen-coordinate rect; WM_SIZE and WM_MOVE keep
// it current.
void ImageButton::RefreshWindowRect() {
  if (hwnd()) ::GetWindowRect(hwnd(), &windowRect_);
}

// Returns true even if the image list could not be made. With resize, the window takes one state's
// size (width / 4, full height) and keeps its position.
bool ImageButton::SetImageStrip(HBITMAP strip, bool resize) {
  imageList_ = MakeKeyedImageList(strip, kStateCount);
  if (resize && hwnd()) {
    const SIZE size = BitmapSize(strip);
    ::SetWindowPos(hwnd(), nullptr, 0, 0, size.cx / kStateCount, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RefreshWindowRect();
  return true;
}

// The tooltip window is created at most once, and only if the button already has a window; called
// earlier, only the text and the flag are stored. A later text change reaches the tooltip on the
// next WM_MOUSEHOVER through TTM_UPDATETIPTEXTW.
void ImageButton::SetToolTipText(const wchar_t* text) {
  toolTipText_ = text ? text : L"";
  showToolTip_ = true;
  if (toolTip_ || !hwnd()) return;
  toolTip_.reset(::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    hwnd(), nullptr, nullptr, nullptr));
  if (!toolTip_) return;
  // With uFlags 0 and uId 0 the tool is the button's client rect as measured now. TTDT_AUTOMATIC
  // sets the initial delay to 660 ms and scales the other delays from it.
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = 0;  // mouse messages are relayed from PreTranslateMessage
  tool.hwnd = hwnd();
  tool.uId = 0;
  ::GetClientRect(hwnd(), &tool.rect);
  tool.lpszText = toolTipText_.data();
  ::SendMessageW(toolTip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(toolTip_.get(), TTM_SETDELAYTIME, TTDT_AUTOMATIC, 660);
}

// Disabled beats everything, including a press. Example: ODS_SELECTED gives kPressed and sets the
// latch, then itemState 0 still gives kPressed until WM_LBUTTONUP clears it.
int ImageButton::ChooseState(UINT itemState) {
  if (itemState & (ODS_DISABLED | ODS_GRAYED)) return kDisabled;
  if ((itemState & ODS_SELECTED) || pressLatch_) {
    // Kept until the button sees the release, even if the mouse is dragged off.
    pressLatch_ = true;
    return kPressed;
  }
  return hover_ ? kHover : kNormal;
}

// An exact size match draws directly. Otherwise the image goes into a canvas pre-filled with
// kSkinKey and is stretched with TransparentBlt keyed on that colour, so both the fill and the
// image's transparent pixels drop out. A state beyond the image count draws nothing.
void ImageButton::DrawImage(HDC dc, int state, int w, int h) const {
  int iw = 0, ih = 0;
  if (!imageList_ || !::ImageList_GetIconSize(imageList_.get(), &iw, &ih)) return;
  if (state >= ::ImageList_GetImageCount(imageList_.get())) return;
  if (iw == w && ih == h) {
    ::ImageList_Draw(imageList_.get(), state, dc, 0, 0, ILD_TRANSPARENT);
    return;
  }
  MemoryCanvas image(dc, iw, ih);
  if (!image) return;
  fw::UniqueBrush key(::CreateSolidBrush(kSkinKey));
  RECT all{0, 0, iw, ih};
  ::FillRect(image.dc(), &all, key.get());
  ::ImageList_Draw(imageList_.get(), state, image.dc(), 0, 0, ILD_TRANSPARENT);
  ::TransparentBlt(dc, 0, 0, w, h, image.dc(), 0, 0, iw, ih, kSkinKey);
}

// Uses the button's WM_GETFONT font, or DEFAULT_GUI_FONT when none is set; the disabled state uses
// COLOR_GRAYTEXT instead of textColor_.
void ImageButton::DrawCaption(HDC dc, int state) const {
  if (text_.empty()) return;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, state == kDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : textColor_);
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fw::SelectScope selectFont(dc, font);
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  ::DrawTextW(dc, text_.c_str(), static_cast<int>(text_.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The canvas is sized from windowRect_, not item.rcItem, and everything is composed off-screen, so
// the screen receives one finished picture.
void ImageButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const int w = windowRect_.right - windowRect_.left;
  const int h = windowRect_.bottom - windowRect_.top;
  MemoryCanvas canvas(item.hDC, w, h);
  if (!canvas) return;
  const int state = ChooseState(item.itemState);
  PaintParentBackground(hwnd(), canvas.dc());
  DrawImage(canvas.dc(), state, w, h);
  DrawCaption(canvas.dc(), state);
  canvas.CopyTo(item.hDC);
}

// Only messages addressed to the button itself are relayed, because the tool was added without
// TTF_SUBCLASS; the base hook still runs for every message.
bool ImageButton::PreTranslateMessage(MSG& msg) {
  if (showToolTip_ && toolTip_ && msg.hwnd == hwnd()) {
    ::SendMessageW(toolTip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  return fw::Control::PreTranslateMessage(msg);
}

bool ImageButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = TRUE;  // the paint covers everything
      return true;
    case WM_MOUSEMOVE:
      // A failed request leaves tracking_ false, so the next move tries again.
      if (!tracking_) tracking_ = TrackHoverAndLeave(hwnd());
      return false;
    case WM_MOUSEHOVER:
      // Invalidated without erasing so the next DrawItem picks kHover.
      hover_ = true;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      if (showToolTip_ && toolTip_) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = hwnd();
        tool.uId = 0;
        tool.lpszText = toolTipText_.data();
        ::SendMessageW(toolTip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
      }
      result = 0;
      return true;
    case WM_MOUSELEAVE:
      hover_ = false;
      tracking_ = false;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    case WM_LBUTTONUP:
      // Cleared wherever the release happens, and the message still goes on to normal button
      // handling.
      pressLatch_ = false;
      return false;
    case WM_SIZE:
    case WM_MOVE:
      RefreshWindowRect();
      return false;
    default:
      (void)wp;
      (void)lp;
      return false;
  }
}

}  // namespace verev::skin
