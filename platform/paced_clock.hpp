#pragma once

// A paced drawing's own clock, in milliseconds of its plan: the wall clock at `speed` times,
// standing still while paused; a step while paused moves it on by one line's time. Its
// progress, as the screens that show a paced drawing tell it. Shared by the window and the page.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/device.hpp"

namespace platform {

class PacedClock {
 public:
  void Start(const DrawingPlan& plan, double wallMs) {
    plan_ = plan;
    anchorPlanMs_ = 0;
    anchorMs_ = wallMs;
  }
  bool Pacing() const { return plan_.time.count() > 0; }
  bool Paused() const { return paused_; }
  double Speed() const { return speed_; }
  const DrawingPlan& Plan() const { return plan_; }

  double Ms(double wallMs) const { return paused_ ? anchorPlanMs_ : anchorPlanMs_ + speed_ * (wallMs - anchorMs_); }
  std::chrono::steady_clock::time_point Now(double wallMs) const {
    using Clock = std::chrono::steady_clock;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(Ms(wallMs))));
  }
  // The wall time until `deadline` of the plan, at the speed in force (unbounded while paused).
  double WallMsUntil(std::chrono::steady_clock::time_point deadline, double wallMs) const {
    const double left = std::chrono::duration<double, std::milli>(deadline.time_since_epoch()).count() - Ms(wallMs);
    return left / speed_;
  }

  void TogglePause(double wallMs) {
    Anchor(wallMs);
    paused_ = !paused_;
  }
  void Step() {
    if (paused_) anchorPlanMs_ += static_cast<double>(plan_.time.count()) / plan_.lines;
  }
  // Halves or doubles the speed, within bounds.
  void Faster(bool faster, double wallMs) {
    Anchor(wallMs);
    speed_ = std::clamp(faster ? speed_ * 2 : speed_ / 2, kSlowest, kFastest);
  }
  std::string SpeedText() const {
    return speed_ >= 1 ? "pace x" + std::to_string(static_cast<int>(speed_)) : "pace x1/" + std::to_string(static_cast<int>(1 / speed_));
  }

  // `drawing rows 37% (paused)`: how far the screen has come, `workDone` evaluations in. The
  // work runs ahead to the next point drawn and waits there for its time (a stretch with no
  // point can be long), so the screen is as far as the clock, or the work where that is less.
  std::string Progress(std::uint64_t workDone, double wallMs) const {
    if (!Pacing()) return "drawing";
    const double byWork = static_cast<double>(workDone) / static_cast<double>(std::max<std::uint64_t>(plan_.work, 1));
    const double byTime = Ms(wallMs) / static_cast<double>(plan_.time.count());
    const double done = std::clamp(std::min(byWork, byTime), 0.0, 1.0);
    const bool columns = plan_.passes == 2 && 2 * done > 1;
    const int percent = static_cast<int>(100 * done);
    return std::string("drawing ") + (columns ? "columns " : "rows ") + std::to_string(percent) + "%" + (paused_ ? " (paused)" : "");
  }

 private:
  static constexpr double kSlowest = 1.0 / 64;  // of the pace set
  static constexpr double kFastest = 64;

  // Before the clock's speed changes: it goes on from where it is.
  void Anchor(double wallMs) {
    anchorPlanMs_ = Ms(wallMs);
    anchorMs_ = wallMs;
  }

  DrawingPlan plan_;
  bool paused_ = false;
  double speed_ = 1;
  double anchorPlanMs_ = 0;  // the plan's clock at anchorMs_ of the wall's
  double anchorMs_ = 0;
};

}  // namespace platform
