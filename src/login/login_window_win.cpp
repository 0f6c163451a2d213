/*
 * Runs the login as two windows: a layered background dialog (LoginWindow) and a colour-keyed
 * browser popup it owns (LoginPage). The background creates the page during its own initialisation
 * and re-places it after every position change. The page watches each navigation: ordinary
 * addresses load, while command addresses are cancelled and acted on. Those actions send the
 * account record to the hall, minimise, open a QqLoginWindow, or end the background's dialog
 * through its handle. Mouse events on the page's empty elements are re-sent to the background as
 * caption presses, so dragging the page drags both windows. The ending_ flag makes the first
 * ending command the only one acted on.
 */
#include "login/login_window_win.h"

#include <windowsx.h>

#include <utility>

#include "base/wide_win.h"
#include "fw/message_loop_win.h"
#include "login/login_command.h"
#include "protocol/account_record_win.h"
#include "login/login_window.h"
#include "login/qq_login.h"
#include "res/resource.h"
#include "skin/skin_message_box_win.h"

namespace verev::login {
namespace {

constexpr wchar_t kWindowTitle[] = L"Vintro - Caldrevan";

// Looks up the framework object behind the handle. When there is none, or it is not an fw::Dialog,
// nothing happens.
void EndOwnerDialog(HWND owner, INT_PTR result) {
  if (auto* dialog = dynamic_cast<fw::Dialog*>(fw::Window::FromHandle(owner))) dialog->EndDialog(result);
}

}  // namespace

// ---- LoginPage -------------------------------------------------------------------

LoginPage::LoginPage(LoginContext context) : browser::BrowserDialog(IDD_LOGIN), context_(std::move(context)) {}

// The QQ window is created with this page as its owner, so it is released before the page's own
// window is destroyed.
LoginPage::~LoginPage() {
  qqLogin_.reset();
  if (hwnd()) ::DestroyWindow(hwnd());
}

BOOL LoginPage::OnInitDialog() {
  browser::BrowserDialog::OnInitDialog();  // the control, in silent mode
  const LONG_PTR ex = ::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, ex ^ WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(hwnd(), kPageColourKey, 0, LWA_COLORKEY);
  // No taskbar button: the background is the login window.
  const LONG_PTR layered = ::GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, (layered & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW)) | WS_EX_TOOLWINDOW);
  Navigate(context_.loginPageUrl);
  // FALSE leaves keyboard focus alone instead of letting the dialog manager pick a control.
  return FALSE;
}

bool LoginPage::PreTranslateMessage(MSG& msg) {
  // Neither cancelled nor refreshed from the keyboard.
  if (msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_F5)) return true;
  return browser::BrowserDialog::PreTranslateMessage(msg);
}

void LoginPage::DeclareDhtmlEvents(browser::DhtmlEventMap& map) {
  // Registers 9 handlers, one for each of three events on each of three tags. Every lambda
  // captures its own event and tag, so OnPageMouseEvent learns which pair fired.
  for (const std::int32_t dispid :
       {browser::kDispidOnMouseDown, browser::kDispidOnMouseUp, browser::kDispidOnMouseMove}) {
    for (const char16_t* tag : {u"body", u"td", u"div"}) {
      map.Add({dispid, browser::SelectBy::Tag, tag},
              [this, dispid, tag](IHTMLElement*) { return OnPageMouseEvent(dispid, tag); });
    }
  }
}

void LoginPage::OnBeforeNavigate2(IDispatch*, const std::wstring& url, bool& cancel) {
  const LoginNavigation kind = ClassifyLoginNavigation(AsU16(url), AsU16(context_.qqEntryUrl));
  // In preload, or once an ending command has been taken, every address except kProceed is
  // cancelled without acting on it. This is why a second loadgame raised while the refusal box is
  // up sends no second record.
  if ((ending_ || context_.preload) && kind != LoginNavigation::kProceed) {
    cancel = true;
    return;
  }
  // Every command kind cancels the navigation, so the page never tries to load the command address
  // itself.
  switch (kind) {
    case LoginNavigation::kProceed:
      return;
    case LoginNavigation::kLoadGame:
      cancel = true;
      RunLoadGame(url);
      return;
    case LoginNavigation::kExitGame:
      cancel = true;
      EndLogin(kLoginGiveUp);
      return;
    case LoginNavigation::kMinimize:
      cancel = true;
      RunMinimize();
      return;
    case LoginNavigation::kIgnoredCommand:
      cancel = true;
      return;
    case LoginNavigation::kOpenQqLogin:
      cancel = true;
      OpenQqLogin(url);
      return;
  }
}

void LoginPage::RunLoadGame(const std::wstring& url) {
  // ending_ is set before the record goes out, because the refusal box below lets the page
  // navigate again before the login ends.
  ending_ = true;
  const LoadGameCommand command = CutLoadGame(AsU16(url));
  // A nonzero answer means the hall accepted the record. The address is stored before EndLogin so
  // the modal caller can read it after DoModal returns. The tests show that a null hall ends up on
  // the refusal path.
  if (protocol::SendAccountRecord(context_.hall, hwnd(), command.Record()) != 0) {
    acceptedGamePageUrl_ = AsWide(command.gamePageUrl);
    EndLogin(kLoginDone);
    return;
  }
  const std::wstring text = AsWide(DuplicateLoginMessage(command.account, command.server));
  skin::SkinMessageBox(nullptr, text.c_str(), skin::kPromptCaption, 0);
  EndLogin(kLoginGiveUp);
}

void LoginPage::RunMinimize() {
  // With UAC off, the first tab minimises the hall. With UAC on, it minimises only the login
  // window. The tests show a later tab giving up instead.
  switch (MinimizeActionFor(context_.tabIndex, IsUserAccountControlOn())) {
    case MinimizeAction::kGiveUpLogin:
      EndLogin(kLoginGiveUp);
      return;
    case MinimizeAction::kMinimizeLoginWindow:
      ::ShowWindow(Background(), SW_MINIMIZE);
      return;
    case MinimizeAction::kMinimizeHall:
      // The login window is owned by the hall and goes down with it.
      ::ShowWindow(context_.hall, SW_MINIMIZE);
      return;
  }
}

void LoginPage::OpenQqLogin(const std::wstring& url) {
  // Destroys any earlier QQ window first, so a new entry address replaces it. If creation fails,
  // qqLogin_ stays empty.
  qqLogin_.reset();
  auto qq = std::make_unique<QqLoginWindow>();
  // Addresses are set before Create so the inner page has them when it starts.
  qq->page().SetAddresses(url, context_.qqAuthorizeUrl, context_.qqCallbackUrl);
  if (!qq->hwnd() && !qq->Create(hwnd())) return;
  qq->SetTitleText(AsWide(kQqTitle).c_str());
  ::ShowWindow(qq->hwnd(), SW_SHOW);
  fw::CenterWindow(qq->hwnd(), ::GetDesktopWindow());
  qqLogin_ = std::move(qq);
}

void LoginPage::EndLogin(INT_PTR result) {
  ending_ = true;
  // The flag is set here as well, so exit and give-up paths also block later commands.
  EndOwnerDialog(Background(), result);
}

void LoginPage::OnNavigateComplete(IDispatch* frame, const std::wstring& url) {
  browser::BrowserDialog::OnNavigateComplete(frame, url);
  // A preload page is never shown.
  if (context_.preload) return;
  ::ShowWindow(hwnd(), SW_SHOW);
  // The first child window, which is the browser control, is stretched over the whole client area.
  HWND first = ::FindWindowExW(hwnd(), nullptr, nullptr, nullptr);
  if (!first) return;
  RECT client{};
  ::GetClientRect(hwnd(), &client);
  ::MoveWindow(first, 0, 0, client.right, client.bottom, TRUE);
}

HRESULT LoginPage::OnPageMouseEvent(std::int32_t dispid, u16view tagName) {
  const unsigned message = NonClientMessageFor(dispid);
  // S_OK leaves the element its own handling. Only the three mouse events on body, td or div can
  // be routed.
  if (!message || !IsDragElementTag(tagName)) return S_OK;
  HWND background = Background();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  POINT client = cursor;
  ::ScreenToClient(background, &client);
  // The cursor is converted into background coordinates because the strip is defined in them, not
  // in page coordinates.
  if (InDragExclusionStrip({client.x, client.y})) return S_OK;
  // Non-client mouse messages carry screen coordinates; the system's move loop
  // starts from this point.
  ::SendMessageW(background, message, HTCAPTION, PackPoint({cursor.x, cursor.y}));
  // S_FALSE cancels the element's default action once the background has taken the press.
  return S_FALSE;
}

// ---- LoginWindow -----------------------------------------------------------------

LoginWindow::LoginWindow(HWND owner, LoginContext context)
    : fw::Dialog(IDD_LOGIN, owner), pageDialog_(std::move(context)) {}

LoginWindow::~LoginWindow() {
  // The page is owned by the background, so it is destroyed first.
  pageDialog_.DestroyWindow();
  if (hwnd()) ::DestroyWindow(hwnd());
}

BOOL LoginWindow::OnInitDialog() {
  fw::Dialog::OnInitDialog();
  ::SetWindowTextW(hwnd(), kWindowTitle);
  // If the picture fails to load, both sizes stay 0; drawn_ records whether it reached the window.
  if (image_.Load(fw::Instance(), IDP_LOGIN_BACKGROUND)) {
    imageWidth_ = image_.width();
    imageHeight_ = image_.height();
  }
  drawn_ = DrawLayered(hwnd(), image_);
  // The page starts at kPageOffset with its fixed size; later moves of the background place it
  // through FollowWithPage.
  if (pageDialog_.Create(hwnd())) {
    ::SetWindowPos(pageDialog_.hwnd(), HWND_TOP, kPageOffset.x, kPageOffset.y, kPageWidth, kPageHeight, 0);
  }
  const LONG_PTR style = ::GetWindowLongPtrW(hwnd(), GWL_STYLE);
  ::SetWindowLongPtrW(hwnd(), GWL_STYLE, style | WS_MINIMIZEBOX);
  return FALSE;
}

void LoginWindow::FollowWithPage() {
  HWND page = pageDialog_.hwnd();
  if (!page) return;
  RECT self{};
  RECT current{};
  ::GetWindowRect(hwnd(), &self);
  ::GetWindowRect(page, &current);
  // Only the position is recomputed and the page keeps its current size. For example, a background
  // at (231, 117) puts the page at (337, 355).
  const Point at = PageOrigin({self.left, self.top});
  ::MoveWindow(page, at.x, at.y, current.right - current.left, current.bottom - current.top, TRUE);
}

bool LoginWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  switch (msg) {
    case WM_LBUTTONDOWN: {
      // After default processing, a press anywhere on the background is re-sent as a caption press
      // at the message's screen position, which starts the system's move loop.
      result = DefaultProc(msg, wp, lp);
      // WM_NCLBUTTONDOWN wants screen coordinates.
      const DWORD pos = ::GetMessagePos();
      ::SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, PackPoint({GET_X_LPARAM(pos), GET_Y_LPARAM(pos)}));
      return true;
    }
    case WM_WINDOWPOSCHANGED:
      // Any move of the background, including one made by the move loop, brings the page along at
      // its offset.
      result = DefaultProc(msg, wp, lp);
      FollowWithPage();
      return true;
    default:
      break;
  }
  return fw::Dialog::OnMessage(msg, wp, lp, result);
}

bool LoginWindow::PreTranslateMessage(MSG& msg) {
  // Enter never reaches the default OK command, from the background or the page.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) return true;
  return fw::Dialog::PreTranslateMessage(msg);
}

}  // namespace verev::login
