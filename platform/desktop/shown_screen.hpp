#pragma once

// The screen as a desktop window shows it, the same for every window device: in the adapter's
// proportions, so that a screen row is yAspect / xAspect of a column's width high.

#include <algorithm>
#include <cmath>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

class ShownScreen {
 public:
  ShownScreen() = default;
  ShownScreen(const Screen& screen, const Adapter& adapter)
      : width_(screen.Width()),
        rows_(screen.Height()),
        height_(screen.Height() * static_cast<double>(adapter.yAspect) / adapter.xAspect) {}

  // The screen's height in units of a column's width.
  double Height() const { return height_; }
  // The window rows the screen takes at `scale` window pixels to a column.
  int RowsAt(double scale) const { return static_cast<int>(std::lround(scale * height_)); }
  // The largest whole scale at which the screen fits width x height; 0 if none does. Sizing a
  // window and filling it both ask this, so a window sized for a scale shows that scale,
  // whichever way the rows' count was rounded.
  int WholeScaleWithin(int width, int height) const {
    int scale = 0;
    while ((scale + 1) * width_ <= width && RowsAt(scale + 1) <= height) ++scale;
    return scale;
  }

  // Whether at a whole `scale` every screen row shows as the same whole number of window rows
  // (square pixels): then each window pixel is one screen pixel's colour. Otherwise (an ega
  // screen's tall pixels) whole rows would be some one window row higher than others, and
  // the screen is shown smoothly (SmoothScreen).
  bool RowsWholeAt(int scale) const { return RowsAt(scale) % rows_ == 0; }
  int Width() const { return width_; }
  int ScreenRows() const { return rows_; }

 private:
  int width_ = 0;
  int rows_ = 1;
  double height_ = 0;
};

}  // namespace platform
