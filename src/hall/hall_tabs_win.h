// The hall's game tabs on the Win32 side: starting game processes, taking their
// account records and frames, showing one frame at a time in the tab area,
// closing tabs and ending every game at shutdown. The hall window forwards the
// matching messages here; the strip's own drawing and mouse handling is
// TabStripView.
//
// Each record is tied to the process that sent it (see tab_model.h): the
// sender names its window in WM_COPYDATA's wParam and a frame's process is read
// from the frame itself. Processes that have not become tabs are polled on a
// timer, so one that ends without a frame gives its account back.
#pragma once

#include <windows.h>

#include <utility>

#include <string>

#include "hall/process_watch_win.h"
#include "hall/tab_model.h"
#include "hall/tab_strip_win.h"

namespace verev::hall {

// WM_TIMER id of the poll over game processes that have not become tabs yet.
inline constexpr UINT_PTR kProcessPollTimer = 7;
inline constexpr UINT kProcessPollMs = 500;

class HallTabs {
 public:
  // exePath: the program started for each new tab (this executable).
  HallTabs(HWND hall, std::wstring exePath);

  // Starts one game process for a new tab; false when it could not be started.
  bool StartTabProcess();

  // WM_COPYDATA: TRUE when the record is accepted.
  BOOL OnCopyData(WPARAM senderWindow, const COPYDATASTRUCT* data);

  // WM_HALL_FRAMEREADY with lParam 0: frame becomes the last, selected tab and
  // every other tab frame and the hall page are hidden.
  void AddFrame(HWND frame, HWND hallPage);

  // Shows the frame h in the tab area and hides the other tab frames (all of
  // them for null); hides the hall page when a frame came to the front.
  void ShowTabWindow(HWND h, HWND hallPage);
  void ShowSelected(HWND hallPage);
  // WM_SIZE: the shown frame follows the tab area.
  void LayoutShown(HWND hallPage);

  // Removes tab i (the player agreed) and closes its game process; the tab now
  // at i, or the new last tab, comes to the front.
  void CloseTab(size_t i, HWND hallPage);

  // kProcessPollTimer: releases what ended processes held. True when nothing is
  // left for the hall to show (no tab and no game on its way): the hall ends.
  bool PollProcesses();
  // True once after a poll that saw a game process end.
  bool TakeEndedProcesses() { return std::exchange(someEnded_, false); }

  // Shutdown: every game still at its login dies, every tab frame is
  // detached, hidden and asked to close.
  void EndAllGames();

  // Posts a message to every tab frame (mute state, reloaded hotkeys).
  void PostToFrames(UINT msg, WPARAM wp, LPARAM lp) const;

  TabModel& model() { return model_; }
  const TabModel& model() const { return model_; }
  TabStripView& strip() { return strip_; }
  HWND FrameOf(size_t i) const;

 private:
  // Moves the frame into the tab area unless it is there already.
  void PlaceInTabArea(HWND frame) const;
  void Repaint(const Rect& r) const;
  void UpdatePollTimer() const;

  HWND hall_;
  std::wstring exePath_;
  TabModel model_;
  ProcessWatch watch_;
  TabStripView strip_;
  bool someEnded_ = false;
};

}  // namespace verev::hall
