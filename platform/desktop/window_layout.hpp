#pragma once

// Where the screen goes in a desktop window, the same whichever system draws it: the first
// window's place on the desktop, and how the screen fills a window of any size.

#include "platform/desktop/shown_screen.hpp"
#include "platform/desktop/window_system.hpp"

namespace platform {

// How much of the usable desktop a first window at a whole scale takes at most, each way.
inline constexpr double kDesktopShare = 0.9;

// The first window's inside, in the desktop's units, in the middle of the usable desktop: the
// largest whole scale (counted in pixels) whose inside fits 90% of the usable desktop and
// whose window, frame and all, fits the whole of it; scale 1 where only the whole of it holds
// that; below 1, the largest size that fits with its frame, in the screen's proportions.
WindowPlace FirstPlace(const ShownScreen& shown, const Desktop& desktop);

struct ScreenLayout {
  enum class Way {
    kWhole,    // each screen pixel a whole across x down block of window pixels
    kSmooth,   // SmoothScreen, enlarging
    kReduced,  // ReducedScreen, below the screen's own size
  };
  Way way = Way::kWhole;
  int width = 0;   // in window pixels
  int height = 0;
  int left = 0;    // in the inside, black round it
  int top = 0;
};

// The screen in an inside of `inside` pixels, in the adapter's proportions, in the middle.
// Filling (not `wholeOnly`): as large as the inside allows, at a whole scale where one fills
// it one way; otherwise smoothly. `wholeOnly`: at the largest whole scale that fits, rows
// smoothly where a whole scale gives them no whole number of window rows. Either way smaller
// than the screen where not even its own size fits.
ScreenLayout LayoutIn(const ShownScreen& shown, WindowSize inside, bool wholeOnly);

}  // namespace platform
