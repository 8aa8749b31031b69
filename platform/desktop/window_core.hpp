#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/module_entry.hpp"
#include "platform/desktop/shown_screen.hpp"
#include "platform/desktop/window_controls.hpp"
#include "platform/desktop/window_system.hpp"
#include "platform/device.hpp"
#include "platform/non_copyable.hpp"

namespace platform {

// A desktop window showing the screen, on whatever system draws it (window_system.hpp). The
// first window is sized from the usable desktop, its frame and its density (FirstPlace); the
// screen fills it sharply, or at whole scales with BGI_SCALE=whole, letterboxed, in the
// adapter's proportions, and keeps that rule when the window is resized or fills the display.
// Drawing shows it at most once a frame. A key for the program (RoleOf) is remembered
// whenever it comes and ends the wait; the window's own keys act and are never kept. Closing
// the window counts as a key. The title tells the program, the adapter and the state, and
// for a while what a window key did.
class WindowCore : public Device, NonCopyable {
 public:
  WindowCore(const WindowHost& host, std::unique_ptr<WindowSystem> system);

  void Open(const Screen& screen, const Adapter& adapter) override;
  void Changed() override;
  bool KeyWaiting() override;
  void Close() override;
  bool Watched() const override { return true; }
  void Planned(const DrawingPlan& plan) override;
  std::chrono::steady_clock::time_point Now() override;
  void WaitUntil(std::chrono::steady_clock::time_point deadline, std::uint64_t workDone) override;

 private:
  void Present();
  void HandleEvents();
  // What a window key does, while the program draws as while it waits (events are handled at
  // every frame). A new one, a key that works the drawing say, is a role of RoleOf and a case here.
  void Act(KeyRole role);
  // What the title says after the program, the adapter and its mode: where a new state of the
  // drawing (its progress, a pause) shows.
  std::string State() const;
  void ShowTitle();
  void Say(const std::string& line);
  // Whether a paced drawing is under way, for the pace's keys.
  bool Pacing() const { return plan_.time.count() > 0 && !finished_; }
  // The paced drawing's own clock, in milliseconds of the plan: the system's time at speed_
  // times, standing still while paused.
  double PlanMs();
  // Before the clock's speed changes: it goes on from where it is.
  void Anchor();

  WindowHost host_;
  std::unique_ptr<WindowSystem> system_;
  const Screen* screen_ = nullptr;
  Adapter adapter_{};
  ShownScreen shownScreen_;
  std::vector<std::uint32_t> pixels_;  // the picture last shown
  std::string title_;                  // as last set
  std::string message_;                // what a window key did, for a while
  std::uint64_t messageUntilMs_ = 0;
  std::uint64_t lastPresentMs_ = 0;  // when the last frame was shown
  std::uint64_t presentMs_ = 0;      // how long it took
  bool stale_ = false;  // the screen changed since it was last shown
  bool paced_ = false;  // the drawing waits between its frames
  DrawingPlan plan_;
  std::uint64_t workDone_ = 0;  // as of the last wait
  bool paused_ = false;
  bool finishing_ = false;  // every wait is over
  double speed_ = 1;
  double anchorPlanMs_ = 0;  // the plan's clock at anchorMs_ of the system's
  std::uint64_t anchorMs_ = 0;
  bool closed_ = false;  // by the user: the rest of the drawing is not waited for
  bool shown_ = false;
  bool finished_ = false;  // the program waits for a key
  bool fullscreen_ = false;
  bool keyWaiting_ = false;
};

}  // namespace platform
