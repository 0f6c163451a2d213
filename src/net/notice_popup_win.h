// NoticePopup: the platform's notice in a small skinned window at the bottom
// right of the work area, above other windows and without a taskbar button. The
// hall creates it (modeless, owned by the hall) some seconds after its first tab
// appeared; it fetches the notice, decides whether to show it (net/notice.h),
// takes one of three layouts, and runs its cycle of 11 seconds visible and 40
// minutes away until the notice's repeat count is used up or the player closes
// or clicks it. Only http and https links are opened.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "fw/handles_win.h"
#include "net/notice.h"
#include "net/platform_config.h"
#include "skin/skin_label_win.h"
#include "skin/skinned_dialog_win.h"

namespace verev::net {

// Where the notice comes from and where its memory goes.
struct NoticeSetup {
  std::wstring noticeUrl;  // empty: no notice is ever fetched
  std::array<u16, 3> trustedDomains;  // for the picture address found in the notice
  std::wstring iniPath;      // "Statistic.ini"
  std::wstring picturePath;  // "PopWnd.jpg"
  NoticeTimings timings;
};

// The notice of this installation: the statistics server's notice beside the
// executable's settings (and a test installation's shortened timings).
NoticeSetup MakeNoticeSetup(const PlatformConfig& platform);

class NoticePopup : public skin::SkinnedDialog {
 public:
  explicit NoticePopup(NoticeSetup setup);
  ~NoticePopup() override;

  // Creates the window owned by `hall`: fetches and decides the notice, lays it
  // out and places it. Shows it when the notice was accepted and the hall is
  // visible. Once per popup; false when it was created before or could not be.
  bool Open(HWND hall);

  // Whether the notice is in its visible part of the cycle (it may still be
  // hidden with the hall).
  bool Showing() const { return cycle_.State() == NoticeState::kVisible; }
  bool Opened() const { return opened_; }
  NoticeLayoutKind layoutKind() const { return layout_; }
  const NoticeCycle& cycle() const { return cycle_; }

 protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  // Enter and Esc do nothing: only the close button, a click or the cycle end it.
  void OnOK() override {}
  void OnCancel() override {}
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  std::optional<Notice> LoadNotice();
  NoticeLayoutKind LoadPicture(NoticeLayoutKind chosen, const Notice& notice);
  void SkinWindow(NoticeLayoutKind kind);
  void PlaceLabels(const NoticeLayout& layout);
  void Apply(const NoticeActions& actions);
  void ShowIfHallVisible();
  skin::SkinLabel& Label(int id);

  NoticeSetup setup_;
  NoticeCycle cycle_;
  NoticeLayoutKind layout_ = NoticeLayoutKind::kTextOnly;
  bool opened_ = false;
  std::array<skin::SkinLabel, 4> labels_;  // picture, title, text, link
  fw::UniqueBitmap picture_;     // the labels copy it into their image lists
};

}  // namespace verev::net
