#pragma once

// The drawing as it unfolds, written to the file BGI_ANIMATION names: one frame for each
// 1/25 s of the pace (timeline.hpp) in which the screen changed. Which writer a build has is
// chosen when it is configured (CURVEPLOTS_ANIMATION): an animated GIF, or none.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

class Animation {
 public:
  virtual ~Animation() = default;
  // The screen as it stands has been shown since the timeline's frame `since`.
  virtual void Shown(const Screen& screen, std::uint64_t since) = 0;
  // The last screen, shown since `since` and held for a while before the animation starts
  // again; the file is delivered. Throws std::runtime_error naming the file when it cannot be.
  virtual void Finish(const Screen& screen, std::uint64_t since) = 0;
};

// The animation of a screen of the adapter's, into `path`, made ready now: a target that
// cannot be written, or a build without a writer, throws std::runtime_error saying so.
std::unique_ptr<Animation> MakeAnimation(const std::string& path, const Adapter& adapter);

}  // namespace platform
