#include "fw/dialog_win.h"

#include <utility>

#include "fw/message_loop_win.h"
#include "fw/control_win.h"

namespace verev::fw {
namespace {

// Posted to a dialog by PostEndDialog so that its own thread ends it.
UINT EndDialogMessage() {
  static const UINT msg = ::RegisterWindowMessageW(L"verev.fw.EndDialog");
  return msg;
}

bool IsInputMessage(UINT msg) {
  return (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) || (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST);
}

HWND TopLevelOf(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd)) return nullptr;
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  return root ? root : hwnd;
}

// The window a modal dialog disables: the parent's top-level window, or the
// thread's active window when no parent was given (so a dialog opened without an
// owner still keeps the window behind it from being used meanwhile).
HWND ModalOwner(HWND parent) {
  if (parent) return TopLevelOf(parent);
  return TopLevelOf(::GetActiveWindow());
}

RECT WorkAreaOf(HWND hwnd) {
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  HMONITOR mon = ::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
  if (mon && ::GetMonitorInfoW(mon, &mi)) return mi.rcWork;
  RECT r{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

}  // namespace

void CenterWindow(HWND hwnd, HWND over) {
  RECT self{};
  if (!::GetWindowRect(hwnd, &self)) return;
  const RECT work = WorkAreaOf(over ? over : hwnd);
  RECT target = work;
  if (over && ::IsWindowVisible(over) && !::IsIconic(over)) ::GetWindowRect(over, &target);
  const LONG w = self.right - self.left;
  const LONG h = self.bottom - self.top;
  LONG x = target.left + ((target.right - target.left) - w) / 2;
  LONG y = target.top + ((target.bottom - target.top) - h) / 2;
  // Keep the whole window (or at least its top-left part) on the work area.
  if (x + w > work.right) x = work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Dialog::Dialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::Dialog(std::vector<std::uint8_t> memoryTemplate, HWND parent)
    : memoryTemplate_(std::move(memoryTemplate)), parent_(parent) {}

Dialog::~Dialog() {
  // Destroying here runs only the base handlers; derived dialogs that care about
  // WM_DESTROY destroy their window in their own destructor.
  if (hwnd()) ::DestroyWindow(hwnd());
  ResetEndRequest(0);
}

const DLGTEMPLATE* Dialog::ResolveTemplate() const {
  if (!memoryTemplate_.empty()) return reinterpret_cast<const DLGTEMPLATE*>(memoryTemplate_.data());
  HRSRC res = ::FindResourceW(Instance(), MAKEINTRESOURCEW(templateId_), MAKEINTRESOURCEW(5));
  if (!res) return nullptr;
  HGLOBAL loaded = ::LoadResource(Instance(), res);
  return loaded ? static_cast<const DLGTEMPLATE*>(::LockResource(loaded)) : nullptr;
}

HWND Dialog::CreateFromTemplate(HWND owner) {
  if (hwnd()) return nullptr;
  const DLGTEMPLATE* tmpl = ResolveTemplate();
  if (!tmpl) return nullptr;
  return ::CreateDialogIndirectParamW(Instance(), tmpl, owner, &Dialog::DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK Dialog::DialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
  // Everything but WM_INITDIALOG reaches the object through the subclass that
  // HandleInitDialog installs; the dialog manager only does its defaults here.
  if (msg != WM_INITDIALOG) return FALSE;
  auto* self = reinterpret_cast<Dialog*>(lp);
  return self ? self->HandleInitDialog(hwnd) : FALSE;
}

BOOL Dialog::HandleInitDialog(HWND hwnd) {
  if (!Attach(hwnd)) return TRUE;
  {
    std::lock_guard lock(endMutex_);
    liveHwnd_ = hwnd;
  }
  RECT before{};
  ::GetWindowRect(hwnd, &before);
  BOOL focusDefault = TRUE;
  placedItself_ = false;
  initialising_ = true;
  try {
    focusDefault = OnInitDialog();
  } catch (...) {
    initialising_ = false;
    ParkException(std::current_exception());
    return TRUE;
  }
  initialising_ = false;
  if (::IsWindow(hwnd)) CenterIfUnmoved(hwnd, before);
  return focusDefault;
}

// A dialog that neither placed itself during initialisation nor is shown as it
// is created (its template says WS_VISIBLE: it is where its template puts it) is
// centred over its owner; DS_CENTER templates were already centred by the
// system. Placing counts even when the place is the one it had (the hall moves
// itself to the screen's corner, where its template already put it).
void Dialog::CenterIfUnmoved(HWND hwnd, const RECT& before) {
  const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
  if (style & (WS_CHILD | DS_CENTER)) return;
  if (placedItself_ || (TemplateStyle() & WS_VISIBLE)) return;
  RECT now{};
  ::GetWindowRect(hwnd, &now);
  if (now.left != before.left || now.top != before.top) return;
  CenterWindow(hwnd, ::GetWindow(hwnd, GW_OWNER));
}

// The system creates a dialog hidden and shows it after WM_INITDIALOG, so the
// window's own style does not tell yet whether the template asks for it shown.
DWORD Dialog::TemplateStyle() const {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(ResolveTemplate());
  if (!bytes) return 0;
  const auto word = [bytes](int at) { return static_cast<DWORD>(bytes[at] | (bytes[at + 1] << 8)); };
  const bool extended = word(0) == 1 && word(2) == 0xFFFF;  // DLGTEMPLATEEX: dlgVer 1, signature
  const int at = extended ? 12 : 0;                          // after helpID and exStyle
  return word(at) | (word(at + 2) << 16);
}

BOOL Dialog::OnInitDialog() {
  DoDataExchange();
  return TRUE;
}

void Dialog::OnOK() { EndDialog(IDOK); }

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

bool Dialog::SubclassControl(int id, Control& control) {
  HWND item = ::GetDlgItem(hwnd(), id);
  if (!item) return false;
  if (control.hwnd() == item) return true;  // bound by an earlier exchange
  return control.Subclass(item);
}

bool Dialog::OnFrameworkMessage(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
  if (msg == WM_WINDOWPOSCHANGING) {
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(lp);
    if (initialising_ && pos && !(pos->flags & SWP_NOMOVE)) placedItself_ = true;
    return false;
  }
  if (msg != EndDialogMessage()) return false;
  TakeEndRequest(false);
  result = 0;
  return true;
}

bool Dialog::OnMessage(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
  if (msg == WM_COMMAND && HIWORD(wp) <= 1) {  // click, menu or accelerator
    if (LOWORD(wp) == IDOK) {
      OnOK();
      result = 0;
      return true;
    }
    if (LOWORD(wp) == IDCANCEL) {
      OnCancel();
      result = 0;
      return true;
    }
  }
  return false;
}

void Dialog::OnFinalMessage() {
  std::lock_guard lock(endMutex_);
  liveHwnd_ = nullptr;
}

bool Dialog::PreTranslateMessage(MSG& msg) {
  HWND self = hwnd();
  if (!self || !IsInputMessage(msg.message)) return false;
  if (msg.hwnd != self && !::IsChild(self, msg.hwnd)) return false;
  return ::IsDialogMessageW(self, &msg) != FALSE;
}

void Dialog::EndDialog(INT_PTR result) {
  {
    std::unique_lock lock(endMutex_);
    if (uiThread_ && uiThread_ != ::GetCurrentThreadId()) {
      lock.unlock();
      PostEndDialog(result);
      return;
    }
  }
  result_ = result;
  if (inModalLoop_) {
    continueModal_ = false;
    return;
  }
  // The dialog manager shows a WS_VISIBLE template after initialisation, so an
  // end requested during it is applied once creation is over.
  if (creatingModeless_) endedWhileCreating_ = true;
  if (hwnd()) ::ShowWindow(hwnd(), SW_HIDE);
}

void Dialog::PostEndDialog(INT_PTR result) noexcept {
  HWND target = nullptr;
  {
    std::lock_guard lock(endMutex_);
    if (endRequest_ != EndRequest::kNone) return;
    endRequest_ = EndRequest::kPending;
    endRequestResult_ = result;
    target = liveHwnd_;
    // Without a window yet, DoModal or Create picks the request up after
    // creation; otherwise it is taken in queue order with the window's messages.
    endRequestPosted_ = target && ::PostMessageW(target, EndDialogMessage(), 0, 0);
  }
}

void Dialog::TakeEndRequest(bool unpostedOnly) {
  INT_PTR r = 0;
  {
    std::lock_guard lock(endMutex_);
    if (endRequest_ != EndRequest::kPending) return;
    if (unpostedOnly && endRequestPosted_) return;
    endRequest_ = EndRequest::kTaken;
    r = endRequestResult_;
  }
  // A modal dialog already ended on its own thread keeps its first result.
  if (inModalLoop_ && !continueModal_) return;
  EndDialog(r);
}

void Dialog::ResetEndRequest(DWORD uiThread) {
  std::lock_guard lock(endMutex_);
  endRequest_ = EndRequest::kNone;
  endRequestResult_ = 0;
  endRequestPosted_ = false;
  liveHwnd_ = nullptr;
  uiThread_ = uiThread;
}

bool Dialog::Create(HWND parent) {
  if (hwnd()) return false;
  if (parent) parent_ = parent;
  ResetEndRequest(::GetCurrentThreadId());
  result_ = 0;
  creatingModeless_ = true;
  endedWhileCreating_ = false;
  HWND h = CreateFromTemplate(parent_);
  creatingModeless_ = false;
  if (HasPendingException()) {
    if (hwnd()) ::DestroyWindow(hwnd());
    RethrowPendingException();
  }
  if (!h || hwnd() != h) return false;
  if (endedWhileCreating_) ::ShowWindow(h, SW_HIDE);
  TakeEndRequest(true);
  return true;
}

INT_PTR Dialog::DoModal() {
  if (hwnd()) return -1;
  ResetEndRequest(::GetCurrentThreadId());
  result_ = -1;
  HWND owner = ModalOwner(parent_);
  const bool disableOwner = owner && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);
  inModalLoop_ = true;
  continueModal_ = true;
  HWND h = CreateFromTemplate(owner);
  if (h && hwnd() == h && !HasPendingException()) RunModalLoop();
  FinishModal(owner, disableOwner);
  RethrowPendingException();
  return result_;
}

void Dialog::RunModalLoop() {
  bool showOnIdle = (::GetWindowLongW(hwnd(), GWL_STYLE) & WS_VISIBLE) == 0;
  while (true) {
    if (!continueModal_) return;
    TakeEndRequest(true);
    if (!continueModal_ || !hwnd() || HasPendingException()) return;
    MSG peek;
    if (showOnIdle && !::PeekMessageW(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      ::ShowWindow(hwnd(), SW_SHOWNORMAL);
      ::UpdateWindow(hwnd());
      showOnIdle = false;
    }
    int quitCode = 0;
    if (!MessageLoop::PumpOne(quitCode)) {
      ::PostQuitMessage(quitCode);  // the outer loop must see it too
      result_ = -1;
      return;
    }
  }
}

void Dialog::FinishModal(HWND owner, bool reenableOwner) {
  HWND h = hwnd();
  if (h) {
    ::SetWindowPos(h, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Re-enable before destroying so that activation can return to the owner.
  if (reenableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (h && owner && ::GetActiveWindow() == h) ::SetActiveWindow(owner);
  inModalLoop_ = false;
  continueModal_ = false;
  if (h) ::DestroyWindow(h);
  ResetEndRequest(0);
}

}  // namespace verev::fw
