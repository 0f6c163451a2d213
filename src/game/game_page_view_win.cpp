#include "game/game_page_view_win.h"

#include "base/wide_win.h"
#include "game/client_start_win.h"
#include "game/enter_game.h"
#include "game/game_frame.h"
#include "protocol/tab_area.h"
#include "services/cache_win.h"

namespace verev::game {

GamePageView::GamePageView(GameSession& session) : session_(session) {}

GamePageView::~GamePageView() { DestroyWindow(); }

bool GamePageView::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return true;
}

bool GamePageView::CreateIn(fw::Window& frame) {
  RECT client{};
  GetClientRect(frame.hwnd(), &client);
  frame_ = &frame;
  if (!Create(L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, client, frame.hwnd())) return false;
  return SUCCEEDED(host_.Create(hwnd(), client, *this));
}

void GamePageView::OnInitialUpdate() {
  host_.SetSilent(true);  // script errors and the control's own dialogs stay hidden
  host_.Navigate(session_.gamePageUrl);
}

void GamePageView::RefreshPage() {
  // The loader movie is cached by its address; without its entry the refresh
  // fetches it again, and with it the game's new version.
  services::RemoveLoaderCacheEntries();
  if (SUCCEEDED(host_.Refresh())) return;
  const std::wstring& last = session_.lastPageUrl;
  host_.Navigate(last.empty() ? session_.gamePageUrl : last);
}

bool GamePageView::PreTranslateMessage(MSG& msg) {
  // The frame's key routing comes before the control's own accelerators: the
  // control would otherwise refresh on F5 even when F5 is a hotkey.
  if (frame_ && frame_->PreTranslateMessage(msg)) return true;
  return host_.TranslateAccelerator(msg);
}

bool GamePageView::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_SIZE: {
      const RECT rect{0, 0, LOWORD(lp), HIWORD(lp)};
      host_.SetRect(rect);
      return false;
    }
    case WM_DESTROY:
      host_.Destroy();  // the control lets go of the site while the window exists
      return false;
    default:
      return FrameWindow::OnMessage(msg, wp, lp, result);
  }
}

void GamePageView::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) {
  const EnterGameCommand command = ParseEnterGame(AsU16(url), AsU16(session_.parvexHome));
  if (command.action == EnterGameAction::kNotACommand) return;
  cancel = true;  // an "app:" address never reaches the network
  StartClientOrOfferDownload(command, session_.hall, session_.clientDownload);
}

void GamePageView::OnNavigateComplete2(IDispatch*, const std::wstring& url) {
  session_.lastPageUrl = url;
  PlaceFrameInHall();
}

void GamePageView::OnTitleChange(const std::wstring& title) { session_.pageTitle = title; }

HRESULT GamePageView::GetHostInfo(DOCHOSTUIINFO* info) {
  info->dwFlags = HostFlagsForPage(info->dwFlags, AsU16(session_.gamePageUrl), AsU16(session_.webGamePageUrl));
  return S_OK;
}

void GamePageView::PlaceFrameInHall() {
  if (!frame_ || !frame_->hwnd()) return;
  RECT hallClient{};
  if (GetClientRect(session_.hall, &hallClient)) {
    const skin::Rect area = protocol::TabArea(
        skin::Rect{hallClient.left, hallClient.top, hallClient.right, hallClient.bottom});
    MoveWindow(frame_->hwnd(), area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
  }
  ShowWindow(frame_->hwnd(), SW_SHOW);
}

}  // namespace verev::game
