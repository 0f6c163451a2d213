#include "skin/btn_ex_win.h"

#include <commctrl.h>

#include "skin/skin_image_win.h"

namespace verev::skin {

bool TrackHoverAndLeave(HWND hwnd) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof(track);
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = hwnd;
  track.dwHoverTime = 10;
  return ::TrackMouseEvent(&track) != FALSE;
}

bool ReflectDrawItem(LPARAM lp) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
  if (!item || item->CtlType != ODT_BUTTON) return false;
  auto* target = dynamic_cast<OwnerDrawn*>(fw::Window::FromHandle(item->hwndItem));
  if (!target) return false;
  target->DrawItem(*item);
  return true;
}

CBtnEx::~CBtnEx() {
  m_toolTip.reset();
  // A window this object created goes with it; a template's button stays its dialog's.
  if (m_bOwnsWindow && hwnd()) ::DestroyWindow(hwnd());
}

bool CBtnEx::CreateButton(const RECT& rect, UINT id, HWND parent) {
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
  m_bOwnsWindow = true;
  return true;
}

bool CBtnEx::CreateImageButton(int x, int y, UINT id, HWND parent, HBITMAP strip) {
  const SIZE size = BitmapSize(strip);
  const RECT rect{x - size.cx / kStateCount, y, x, y + size.cy};
  if (!CreateButton(rect, id, parent)) return false;
  m_imgList = MakeKeyedImageList(strip, kStateCount);
  RefreshWindowRect();
  return true;
}

void CBtnEx::DestroyButton() {
  m_toolTip.reset();
  m_bToolTip = false;
  m_imgList.reset();
  ResetHover();
  m_bPressLatch = false;
  if (hwnd()) ::DestroyWindow(hwnd());
  m_bOwnsWindow = false;
}

void CBtnEx::OnSubclassed() {
  m_strText = WindowText(hwnd());
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd(), GWL_STYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
  RefreshWindowRect();
}

void CBtnEx::RefreshWindowRect() {
  if (hwnd()) ::GetWindowRect(hwnd(), &m_rcWindow);
}

bool CBtnEx::SetImageStrip(HBITMAP strip, bool resize) {
  m_imgList = MakeKeyedImageList(strip, kStateCount);
  if (resize && hwnd()) {
    const SIZE size = BitmapSize(strip);
    ::SetWindowPos(hwnd(), nullptr, 0, 0, size.cx / kStateCount, size.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RefreshWindowRect();
  return true;
}

void CBtnEx::SetToolTipText(const wchar_t* text) {
  m_strToolTip = text ? text : L"";
  m_bToolTip = true;
  if (m_toolTip || !hwnd()) return;
  m_toolTip.reset(::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    hwnd(), nullptr, nullptr, nullptr));
  if (!m_toolTip) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  tool.uFlags = 0;  // mouse messages are relayed from PreTranslateMessage
  tool.hwnd = hwnd();
  tool.uId = 0;
  ::GetClientRect(hwnd(), &tool.rect);
  tool.lpszText = m_strToolTip.data();
  ::SendMessageW(m_toolTip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  ::SendMessageW(m_toolTip.get(), TTM_SETDELAYTIME, TTDT_AUTOMATIC, 660);
}

int CBtnEx::ChooseState(UINT itemState) {
  if (itemState & (ODS_DISABLED | ODS_GRAYED)) return kDisabled;
  if ((itemState & ODS_SELECTED) || m_bPressLatch) {
    // Kept until the button sees the release, even if the mouse is dragged off.
    m_bPressLatch = true;
    return kPressed;
  }
  return m_bHover ? kHover : kNormal;
}

void CBtnEx::DrawImage(HDC dc, int state, int w, int h) const {
  int iw = 0, ih = 0;
  if (!m_imgList || !::ImageList_GetIconSize(m_imgList.get(), &iw, &ih)) return;
  if (state >= ::ImageList_GetImageCount(m_imgList.get())) return;
  if (iw == w && ih == h) {
    ::ImageList_Draw(m_imgList.get(), state, dc, 0, 0, ILD_TRANSPARENT);
    return;
  }
  MemoryCanvas image(dc, iw, ih);
  if (!image) return;
  fw::UniqueBrush key(::CreateSolidBrush(kSkinKey));
  RECT all{0, 0, iw, ih};
  ::FillRect(image.dc(), &all, key.get());
  ::ImageList_Draw(m_imgList.get(), state, image.dc(), 0, 0, ILD_TRANSPARENT);
  ::TransparentBlt(dc, 0, 0, w, h, image.dc(), 0, 0, iw, ih, kSkinKey);
}

void CBtnEx::DrawCaption(HDC dc, int state) const {
  if (m_strText.empty()) return;
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, state == kDisabled ? ::GetSysColor(COLOR_GRAYTEXT) : m_crText);
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(hwnd(), WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  fw::SelectScope selectFont(dc, font);
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  ::DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &client,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CBtnEx::DrawItem(const DRAWITEMSTRUCT& item) {
  const int w = m_rcWindow.right - m_rcWindow.left;
  const int h = m_rcWindow.bottom - m_rcWindow.top;
  MemoryCanvas canvas(item.hDC, w, h);
  if (!canvas) return;
  const int state = ChooseState(item.itemState);
  PaintParentBackground(hwnd(), canvas.dc());
  DrawImage(canvas.dc(), state, w, h);
  DrawCaption(canvas.dc(), state);
  canvas.CopyTo(item.hDC);
}

bool CBtnEx::PreTranslateMessage(MSG& msg) {
  if (m_bToolTip && m_toolTip && msg.hwnd == hwnd()) {
    ::SendMessageW(m_toolTip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  return fw::Control::PreTranslateMessage(msg);
}

bool CBtnEx::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = TRUE;  // the paint covers everything
      return true;
    case WM_MOUSEMOVE:
      if (!m_bTracking) m_bTracking = TrackHoverAndLeave(hwnd());
      return false;
    case WM_MOUSEHOVER:
      m_bHover = true;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      if (m_bToolTip && m_toolTip) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = hwnd();
        tool.uId = 0;
        tool.lpszText = m_strToolTip.data();
        ::SendMessageW(m_toolTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
      }
      result = 0;
      return true;
    case WM_MOUSELEAVE:
      m_bHover = false;
      m_bTracking = false;
      ::InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    case WM_LBUTTONUP:
      m_bPressLatch = false;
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
