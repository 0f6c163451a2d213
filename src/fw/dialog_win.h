// Dialogs from numbered templates (resource id) or in-memory templates, run
// modally through the framework's own modal loop or created modeless.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include "fw/window_win.h"

namespace verev::fw {

class Control;

class Dialog : public Window {
 public:
  // A dialog from template `templateId` in the module of fw::Instance().
  explicit Dialog(UINT templateId, HWND parent = nullptr);
  // A dialog from an in-memory template (see fw/dialog_template.h); the bytes are copied.
  explicit Dialog(std::vector<std::uint8_t> memoryTemplate, HWND parent = nullptr);
  ~Dialog() override;

  UINT templateId() const noexcept { return templateId_; }
  HWND parentWindow() const noexcept { return parent_; }
  void SetParentWindow(HWND parent) noexcept { parent_ = parent; }

  // Runs the dialog modally: the owner (the parent's top-level window, or the
  // thread's active window when no parent was given) is disabled for the time of
  // the loop and re-enabled before the dialog is destroyed. A dialog not visible
  // after initialisation is shown when its loop first goes idle. Returns the
  // EndDialog value, or -1 when the window could not be created or the loop was
  // ended by WM_QUIT (which is posted again for the outer loop). An exception
  // thrown by a handler ends the loop and is rethrown here.
  INT_PTR DoModal();

  // Creates the dialog modeless with `parent` as owner (or parent for a child
  // template). Messages reach PreTranslateMessage through fw::MessageLoop.
  bool Create(HWND parent = nullptr);

  // Ends the dialog with `result`. Modal: ends the modal loop (the window is
  // hidden and destroyed by DoModal). Modeless: hides the window. Called from
  // another thread it becomes PostEndDialog.
  void EndDialog(INT_PTR result);

  // EndDialog requested from any thread: the dialog's own thread performs it.
  // Safe to call before the modal loop has started; calls after the first are
  // ignored until the dialog runs again, and a modal dialog already ended on its
  // own thread keeps that first result.
  void PostEndDialog(INT_PTR result) noexcept;

  bool IsModal() const noexcept { return inModalLoop_; }
  // The last EndDialog value (0 before any).
  INT_PTR result() const noexcept { return result_; }

  // Runs the dialog's key handling (IsDialogMessage) for keyboard and mouse
  // messages of this dialog and its controls. Derived dialogs that swallow some
  // keys call this for the rest.
  bool PreTranslateMessage(MSG& msg) override;

  HWND Item(int id) const noexcept { return ::GetDlgItem(hwnd(), id); }

 protected:
  // Called while the dialog is being created; the base binds the controls
  // (DoDataExchange). Return TRUE to let the system focus the first control.
  virtual BOOL OnInitDialog();
  // Enter / the IDOK command. The base ends the dialog with IDOK.
  virtual void OnOK();
  // Esc / the IDCANCEL command / a close request. The base ends with IDCANCEL.
  virtual void OnCancel();
  // Binds template controls to control objects with SubclassControl.
  virtual void DoDataExchange() {}

  // Subclasses the template control `id` with `control`. False when the dialog
  // has no such control or `control` already has a window.
  bool SubclassControl(int id, Control& control);

  // Dialog messages not handled by a derived class: IDOK/IDCANCEL commands go to
  // OnOK/OnCancel. Derived classes call this for messages they do not handle.
  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  // Derived classes overriding this call the base.
  void OnFinalMessage() override;
  bool OnFrameworkMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  const DLGTEMPLATE* ResolveTemplate() const;
  HWND CreateFromTemplate(HWND owner);
  BOOL HandleInitDialog(HWND hwnd);
  void CenterIfUnmoved(HWND hwnd, const RECT& before);
  DWORD TemplateStyle() const;
  void RunModalLoop();
  void FinishModal(HWND owner, bool reenableOwner);
  // Applies a PostEndDialog request; `unpostedOnly` takes only one that could
  // not be posted (made before the window existed).
  void TakeEndRequest(bool unpostedOnly);
  // Forgets requests and the window; `uiThread` is the thread the dialog runs on.
  void ResetEndRequest(DWORD uiThread);

  UINT templateId_ = 0;
  std::vector<std::uint8_t> memoryTemplate_;
  HWND parent_ = nullptr;
  INT_PTR result_ = 0;
  bool inModalLoop_ = false;
  bool creatingModeless_ = false;
  bool endedWhileCreating_ = false;
  bool initialising_ = false;  // inside OnInitDialog
  bool placedItself_ = false;  // moved itself while initialising
  bool continueModal_ = false;
  // Shared with threads calling PostEndDialog.
  enum class EndRequest { kNone, kPending, kTaken };
  std::mutex endMutex_;
  HWND liveHwnd_ = nullptr;
  DWORD uiThread_ = 0;  // the thread running DoModal / Create, 0 when none
  EndRequest endRequest_ = EndRequest::kNone;
  bool endRequestPosted_ = false;
  INT_PTR endRequestResult_ = 0;
};

// Centres `hwnd` over `over` (its owner), or over the work area of its monitor
// when `over` is null, hidden or minimised; keeps it inside that work area.
void CenterWindow(HWND hwnd, HWND over);

}  // namespace verev::fw
