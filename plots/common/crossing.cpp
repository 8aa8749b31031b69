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

// v / |v| is 1 for a positive v and -1 for a negative one; for v = 0 (with a tolerance at or
// below 0) it is a NaN, which is not above 0 either: the class is the sign test alone.
std::int16_t SignOf(Real v, const Extended& tolerance) {
  if (tolerance > numeric::Abs(v)) return 0;
  return v > 0 ? 1 : -1;
}

void PlotCrossing(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction, const Extended& tolerance) {
  const std::int16_t sa = SignOf(fa, tolerance);
  const std::int16_t sb = SignOf(fb, tolerance);
  if (static_cast<std::int16_t>(sa * sb) == -1) PlotAt((ta * fb - tb * fa) / (fb - fa), fixed, direction);
  if (sa == 0 && sb == 0) PlotAt((ta + tb) / 2, fixed, direction);
  if (sa == 0 && sb != 0) PlotAt(ta, fixed, direction);
  if (sa != 0 && sb == 0) PlotAt(tb, fixed, direction);
}

}  // namespace plots
