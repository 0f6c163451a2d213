// A top-level (or child) window of a class the framework registers itself.
#pragma once

#include <windows.h>

#include "fw/window_win.h"

namespace verev::fw {

class FrameWindow : public Window {
 public:
  FrameWindow() noexcept = default;
  ~FrameWindow() override;

  // Creates the window. `rect` is in screen coordinates for a top-level window
  // (parent coordinates for a child); PreCreateWindow may change everything
  // before CreateWindowExW runs.
  bool Create(const wchar_t* title, DWORD style, DWORD exStyle, const RECT& rect,
              HWND parent = nullptr, HMENU menu = nullptr);

  // The process's main window ends the message loop (PostQuitMessage(0)) when
  // it is destroyed.
  void SetEndsMessageLoop(bool ends) noexcept { endsMessageLoop_ = ends; }
  bool endsMessageLoop() const noexcept { return endsMessageLoop_; }

 protected:
  // Adjusts the creation parameters; return false to cancel the creation. The
  // class name in `cs` is the framework's frame class unless changed here (a
  // changed class must use ClassWindowProc as its procedure).
  virtual bool PreCreateWindow(CREATESTRUCTW& cs);

  bool OnMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
  void OnFinalMessage() override;

  // Name of the framework's frame class, registered on first use.
  static const wchar_t* FrameClassName();

 private:
  bool endsMessageLoop_ = false;
};

}  // namespace verev::fw
