#pragma once

namespace platform {

// How often a screen that is being drawn is shown at most: about a display's rate.
inline constexpr int kFrameMs = 16;

}  // namespace platform
