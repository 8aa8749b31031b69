#include "plots/common/crossing.hpp"

#include "worldwin/worldwin.hpp"

namespace plots {

namespace {

void PlotAt(Real t, Real fixed, Direction direction) {
  if (direction == Direction::AlongX) {
    worldwin::WorldPutPixel(t, fixed, kCrossingColour);
  } else {
    worldwin::WorldPutPixel(fixed, t, kCrossingColour);
  }
}

}  // namespace

void PlotCrossing(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction, const Extended& tolerance) {
  const std::int16_t sa = SignOf(fa, tolerance);
  const std::int16_t sb = SignOf(fb, tolerance);
  if (static_cast<std::int16_t>(sa * sb) == -1) PlotAt((ta * fb - tb * fa) / (fb - fa), fixed, direction);
  if (sa == 0 && sb == 0) PlotAt((ta + tb) / 2, fixed, direction);
  if (sa == 0 && sb != 0) PlotAt(ta, fixed, direction);
  if (sa != 0 && sb == 0) PlotAt(tb, fixed, direction);
}

}  // namespace plots
