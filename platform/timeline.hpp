#pragma once

// A drawing's work laid out in time: `total` evaluations over `length`, cut into frames of
// 1/25 s. A call made after `work` evaluations belongs to the first frame whose time is not
// before the work's: frame 0 for what is drawn before any work, the last for what is drawn
// once it is all done. Shown at its frame's time, a point is never ahead of its work and at
// most one frame behind it.
#include <algorithm>
#include <chrono>
#include <cstdint>

namespace platform {

class Timeline {
 public:
  static constexpr int kFramesPerSecond = 25;
  using Duration = std::chrono::microseconds;

  Timeline(std::uint64_t total, std::chrono::milliseconds length)
      : total_(total == 0 ? 1 : total),
        frames_(static_cast<std::uint64_t>(std::max<std::int64_t>(1, (length.count() * kFramesPerSecond + 500) / 1000))) {}

  std::uint64_t Frames() const { return frames_; }
  std::uint64_t FrameOf(std::uint64_t work) const {
    if (work >= total_) return frames_;
    return (work * frames_ + total_ - 1) / total_;  // below total times an hour's frames: far from overflow
  }
  // From the start of the drawing.
  static Duration TimeOf(std::uint64_t frame) {
    return Duration(static_cast<std::int64_t>(frame) * 1'000'000 / kFramesPerSecond);
  }

 private:
  std::uint64_t total_;
  std::uint64_t frames_;
};

}  // namespace platform
