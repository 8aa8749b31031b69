#include "platform/desktop/window_layout.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

WindowPlace FirstPlace(const ShownScreen& shown, const Desktop& desktop) {
  const WindowPlace& usable = desktop.usable;
  const double density = desktop.density;
  const double insideWidth = density * (usable.width - desktop.left - desktop.right);
  const double insideHeight = density * (usable.height - desktop.top - desktop.bottom);
  int scale = shown.WholeScaleWithin(static_cast<int>(std::min(density * kDesktopShare * usable.width, insideWidth)),
                                     static_cast<int>(std::min(density * kDesktopShare * usable.height, insideHeight)));
  if (scale == 0 && shown.WholeScaleWithin(static_cast<int>(insideWidth), static_cast<int>(insideHeight)) >= 1) scale = 1;
  double width = scale * shown.Width();
  double height = shown.RowsAt(scale);
  if (scale == 0) {
    const double fraction = std::min(insideWidth / shown.Width(), insideHeight / shown.Height());
    width = std::floor(fraction * shown.Width());
    height = std::floor(fraction * shown.Height());
  }
  WindowPlace place;
  place.width = std::max(1, static_cast<int>(std::lround(width / density)));
  place.height = std::max(1, static_cast<int>(std::lround(height / density)));
  place.x = usable.x + desktop.left + (usable.width - desktop.left - desktop.right - place.width) / 2;
  place.y = usable.y + desktop.top + (usable.height - desktop.top - desktop.bottom - place.height) / 2;
  return place;
}

ScreenLayout LayoutIn(const ShownScreen& shown, WindowSize inside, bool wholeOnly) {
  const int columns = shown.Width();
  const int scale = shown.WholeScaleWithin(inside.width, inside.height);
  // As large as fits, in proportion: the width or the height all used.
  int width = inside.width;
  int height = std::min(inside.height, static_cast<int>(std::lround(inside.width * shown.Height() / columns)));
  if (inside.width * shown.Height() > inside.height * static_cast<double>(columns)) {
    height = inside.height;
    width = std::min(inside.width, static_cast<int>(std::lround(inside.height * columns / shown.Height())));
  }
  ScreenLayout layout;
  if (scale >= 1 && (wholeOnly || scale * columns == width || shown.RowsAt(scale) == height)) {
    width = scale * columns;
    height = shown.RowsAt(scale);
    layout.way = shown.RowsWholeAt(scale) ? ScreenLayout::Way::kWhole : ScreenLayout::Way::kSmooth;
  } else if (width >= columns && height >= shown.ScreenRows()) {
    layout.way = ScreenLayout::Way::kSmooth;
  } else {
    layout.way = ScreenLayout::Way::kReduced;
  }
  layout.width = std::max(1, width);
  layout.height = std::max(1, height);
  layout.left = (inside.width - layout.width) / 2;
  layout.top = (inside.height - layout.height) / 2;
  return layout;
}

}  // namespace platform
