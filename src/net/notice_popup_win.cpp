/*
 * Runs the notice popup as a skinned Win32 dialog that carries out the decisions of NoticeCycle
 * and the notice functions. Open creates the dialog once. OnInitDialog then fetches the notice,
 * filters it against Statistic.ini, downloads its picture, skins the frame, places the labels and
 * starts the cycle. Window messages go to the cycle, and Apply turns each returned NoticeActions
 * into window calls and settings writes. setup_ holds addresses and paths, cycle_ the state, and
 * picture_ and labels_ what is drawn.
 */
#include "net/notice_popup_win.h"

#include <shellapi.h>

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "fw/process_win.h"
#include "net/http_win.h"
#include "res/resource.h"
#include "skin/skin_image_win.h"

namespace verev::net {
namespace {

constexpr std::array<int, 4> kLabelIds{IDC_NOTICE_PICTURE, IDC_NOTICE_TITLE, IDC_NOTICE_TEXT, IDC_NOTICE_LINK};

std::wstring ReadSetting(const std::wstring& ini, const char16_t* key, size_t limit) {
  // Leaves room for `limit` characters and the terminator. The API returns the count copied
  // without the terminator, and an absent key yields the empty default, so the result is trimmed
  // to that count.
  std::wstring value(limit + 1, L'\0');
  const DWORD n = ::GetPrivateProfileStringW(WidePtr(kNoticeSection), WidePtr(key), L"", value.data(),
                                             static_cast<DWORD>(value.size()), ini.c_str());
  value.resize(n);
  return value;
}

void WriteSetting(const std::wstring& ini, const char16_t* key, const u16& value) {
  ::WritePrivateProfileStringW(WidePtr(kNoticeSection), WidePtr(key), WidePtr(value), ini.c_str());
}

u16 Today() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  // The local date, in the form the notice's last day uses.
  return FormatNoticeDate(now.wYear, now.wMonth, now.wDay);
}

bool IsClickNotification(WPARAM wp) {
  const int id = LOWORD(wp);
  const bool label = id == IDC_NOTICE_TITLE || id == IDC_NOTICE_TEXT || id == IDC_NOTICE_LINK;
  // Only the title, text and link labels report clicks, once PlaceLabels gives them SS_NOTIFY; a
  // double click counts as a click.
  return label && (HIWORD(wp) == STN_CLICKED || HIWORD(wp) == STN_DBLCLK);
}

}  // namespace

NoticeSetup MakeNoticeSetup(const PlatformConfig& platform) {
  NoticeSetup setup;
  setup.noticeUrl = AsWide(platform.NoticeUrl());
  setup.trustedDomains = platform.trustedDomains;
  setup.iniPath = PathInExeFolder(L"Statistic.ini");
  setup.picturePath = PathInExeFolder(WidePtr(kNoticePictureFile));
  // The default timings stay unless the test text parses in full.
  if (const std::optional<NoticeTimings> shortened = ParseNoticeTimings(platform.testNoticeTimings)) {
    setup.timings = *shortened;
  }
  return setup;
}

NoticePopup::NoticePopup(NoticeSetup setup)
    : SkinnedDialog(IDD_NOTICE), setup_(std::move(setup)), cycle_(setup_.timings) {}

NoticePopup::~NoticePopup() {
  // Before the labels' objects go, so that none outlives its window's subclass.
  if (hwnd()) ::DestroyWindow(hwnd());
}

bool NoticePopup::Open(HWND hall) {
  // Set before Create, so a failed creation is not tried again.
  if (opened_) return false;
  opened_ = true;
  if (!Create(hall)) return false;
  if (Showing()) ShowIfHallVisible();
  return true;
}

void NoticePopup::DoDataExchange() {
  // labels_ follows the order of kLabelIds, and Label relies on the same order.
  for (size_t i = 0; i < kLabelIds.size(); ++i) SubclassControl(kLabelIds[i], labels_[i]);
}

skin::SkinLabel& NoticePopup::Label(int id) {
  for (size_t i = 0; i < kLabelIds.size(); ++i) {
    if (kLabelIds[i] == id) return labels_[i];
  }
  // An id not in the table gives the picture label.
  return labels_[0];
}

BOOL NoticePopup::OnInitDialog() {
  SkinnedDialog::OnInitDialog();
  // A tool window without WS_EX_APPWINDOW keeps the popup off the taskbar.
  const LONG_PTR exStyle = ::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, (exStyle & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
  // Top-most before the skin's close button adds its tooltip: Wine does not make
  // a window top-most once it owns a top-most tooltip.
  ::SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  const std::optional<Notice> notice = LoadNotice();
  // A notice that is not shown is never laid out with its picture: nothing of
  // it would be seen, and its picture address was never checked.
  layout_ = notice ? LoadPicture(ChooseNoticeLayout(*notice), *notice) : NoticeLayoutKind::kTextOnly;
  // Skinning takes the settled layout, since a failed decode changes the frame and its background
  // size.
  SkinWindow(layout_);
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  // The client size is read after SkinWindow, which sizes the window to its background. An unset
  // notice is laid out as an empty one.
  PlaceLabels(LayOutNotice(layout_, notice.value_or(Notice{}), client.right, client.bottom));
  // Start comes last, once the window has its final size, because placing it at the corner uses
  // that size.
  Apply(cycle_.Start(notice));
  return TRUE;
}

std::optional<Notice> NoticePopup::LoadNotice() {
  // With no configured address there is no notice, and Start then closes the popup.
  if (setup_.noticeUrl.empty()) return std::nullopt;
  std::wstring text;
  // The statistics server is configuration, not an address found in data.
  if (!HttpFetchText(setup_.noticeUrl, text, false)) return std::nullopt;
  const NoticeDecision decision =
      DecideNotice(AsU16(text), AsU16(ReadSetting(setup_.iniPath, kPopInfoKey, kPopInfoReadLimit)),
                   AsU16(ReadSetting(setup_.iniPath, kPopEnableKey, kPopEnableReadLimit)), Today());
  // Written before the popup shows, so an accepted notice is recorded even if the player never
  // clicks it.
  if (decision.write.popInfo) WriteSetting(setup_.iniPath, kPopInfoKey, *decision.write.popInfo);
  if (decision.write.popEnable) WriteSetting(setup_.iniPath, kPopEnableKey, *decision.write.popEnable);
  return decision.notice;
}

// The picture is downloaded over the previous one; whatever is on disk then is
// shown, so a failed download shows the last picture. Nothing decodable at all
// gives the text layout rather than an empty frame.
NoticeLayoutKind NoticePopup::LoadPicture(NoticeLayoutKind chosen, const Notice& notice) {
  if (!LayoutNeedsPicture(chosen)) return chosen;
  DownloadRequest request;
  request.url = AsWide(notice.pictureUrl);
  request.path = setup_.picturePath;
  request.chunkBytes = kNoticePictureChunkBytes;
  request.trustedDomains = setup_.trustedDomains;
  HttpDownloadToFile(request);
  picture_ = skin::LoadFileBitmap(nullptr, nullptr, setup_.picturePath.c_str());
  return SettleNoticeLayout(chosen, static_cast<bool>(picture_));
}

void NoticePopup::SkinWindow(NoticeLayoutKind kind) {
  const NoticeFrame frame = NoticeFrameFor(kind);
  skin::SkinnedFrameStyle style;
  style.titleHeight = frame.titleHeight;
  style.border = frame.border;
  style.buttons = {frame.btnRight, frame.btnTop, frame.btnGap};
  style.showTitle = false;
  style.showIcon = false;
  style.stretchBackground = false;
  style.sizeToBackground = true;
  // The picture-only frame is layered and keyed on skin::kSkinKey, so those pixels of its
  // background are transparent.
  if (frame.colourKeyed) {
    ::SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, ::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) | WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(hwnd(), skin::kSkinKey, 0, LWA_COLORKEY);
  }
  ApplySkin(style, {.background = skin::LoadSkinBitmap(fw::Instance(), static_cast<UINT>(frame.backgroundPng)),
                    .close = skin::LoadSkinBitmap(fw::Instance(), static_cast<UINT>(frame.closeStripPng))});
}

void NoticePopup::PlaceLabels(const NoticeLayout& layout) {
  for (const NoticeLabel& placed : layout.labels) {
    skin::SkinLabel& label = Label(placed.id);
    const HWND window = label.hwnd();
    if (placed.content == NoticeLabelContent::kPicture) {
      // A picture label shows no text, only picture_ as its image strip. Template-text labels keep
      // their text.
      label.text_.clear();
      label.SetImageStrip(picture_.get());
    } else if (placed.content == NoticeLabelContent::kText) {
      label.text_ = AsWide(placed.text);
    }
    label.textColor_ = placed.textColour;
    if (placed.fontWeight != 0) label.fontWeight_ = placed.fontWeight;
    if (placed.clickable) {
      label.handCursor_ = true;
      label.underline_ = false;
      ::SetWindowLongPtrW(window, GWL_STYLE, ::GetWindowLongPtrW(window, GWL_STYLE) | SS_NOTIFY);
    }
    if (placed.centred) {
      const LONG_PTR style = ::GetWindowLongPtrW(window, GWL_STYLE);
      ::SetWindowLongPtrW(window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(SS_TYPEMASK)) | SS_CENTER);
    }
    if (placed.hoverColour) {
      label.hoverColor_ = kNoticeHoverColour;
      label.hasHoverColor_ = true;
    }
    ::MoveWindow(window, placed.box.x, placed.box.y, placed.box.w, placed.box.h, FALSE);
    ::ShowWindow(window, SW_SHOWNA);
  }
  // Hidden labels, such as the title and link in the picture-only layout, neither draw nor take
  // clicks.
  for (int id : layout.hidden) ::ShowWindow(Label(id).hwnd(), SW_HIDE);
}

// Above every other window each time it appears. Not activated: the player may
// be typing into the game.
void NoticePopup::ShowIfHallVisible() {
  if (!::IsWindowVisible(parentWindow())) return;
  ::SetWindowPos(hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void NoticePopup::Apply(const NoticeActions& a) {
  // Follows the order NoticeActions promises: timers stop before the window ends or hides, and any
  // new timer starts last.
  if (a.stopVisibleTimer) ::KillTimer(hwnd(), kNoticeVisibleTimer);
  if (a.stopRepeatTimer) ::KillTimer(hwnd(), kNoticeRepeatTimer);
  if (a.collapse) ::SetWindowPos(hwnd(), nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
  // Posted, not sent, so the minimise is handled after OnInitDialog returns and reaches
  // OnMinimizeCommand in kClosing.
  if (a.postMinimize) ::PostMessageW(hwnd(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
  if (a.placeAtCorner) {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT window{};
    ::GetWindowRect(hwnd(), &window);
    // Uses the window's outer size, so its bottom-right corner meets the work area's.
    const skin::Point at = NoticeWindowPos({work.left, work.top, work.right, work.bottom},
                                           window.right - window.left, window.bottom - window.top);
    ::SetWindowPos(hwnd(), HWND_TOPMOST, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (a.hide) ::ShowWindow(hwnd(), SW_HIDE);
  if (a.showIfHallVisible) ShowIfHallVisible();
  if (a.endDialog) EndDialog(IDCANCEL);
  if (a.openLink) {
    ::ShellExecuteW(nullptr, L"open", WidePtr(*a.openLink), nullptr, nullptr, SW_SHOWMAXIMIZED);
  }
  if (a.popEnable) WriteSetting(setup_.iniPath, kPopEnableKey, *a.popEnable);
  if (a.startTimer) ::SetTimer(hwnd(), a.startTimer->id, a.startTimer->ms, nullptr);
}

bool NoticePopup::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    // Windows uses the low four bits of a system command's wparam itself, hence the mask.
    case WM_SYSCOMMAND:
      // The skinned close button posts SC_CLOSE; a notice that is not shown
      // posts itself SC_MINIMIZE, which ends it without touching the settings.
      if ((wp & 0xFFF0) == SC_CLOSE) {
        Apply(cycle_.OnCloseButton());
        result = 0;
        return true;
      }
      if ((wp & 0xFFF0) == SC_MINIMIZE) {
        Apply(cycle_.OnMinimizeCommand());
        result = 0;
        return true;
      }
      break;
    case WM_COMMAND:
      if (IsClickNotification(wp)) {
        Apply(cycle_.OnClick());
        result = 0;
        return true;
      }
      break;
    case WM_TIMER:
      // The timer's actions are applied, and the message still reaches the base dialog.
      Apply(cycle_.OnTimer(static_cast<unsigned>(wp)));
      break;
    default:
      break;
  }
  return SkinnedDialog::OnMessage(msg, wp, lp, result);
}

}  // namespace verev::net
