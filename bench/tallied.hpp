#pragma once

// How often a shortcut answered: Tallied<S> asks S and counts, for the benchmark's rates.

#include <cstdint>

#include "plots/common/shortcut.hpp"

namespace bench {

using numeric::Extended;
using numeric::Real;
using plots::Direction;
using plots::WindowBounds;

struct ShortcutTally {
  std::uint64_t pairs = 0;        // pairs of samples asked about
  std::uint64_t pairsSkipped = 0;  // of them, proven to plot nothing
  std::uint64_t points = 0;
  std::uint64_t pointsSkipped = 0;
};

inline ShortcutTally tally;  // of every tallied run since it was last cleared

template <class Shortcut>
struct Tallied {
  template <class F>
  Tallied(F f, const WindowBounds& window) : shortcut(f, window) {}

  Shortcut shortcut;

  Real Next(Real a, Real b) { return shortcut.Next(a, b); }
  bool SameNonzeroClass(Real ta, Real tb, Real fixed, Direction direction, const Extended& tolerance) {
    const bool skipped = shortcut.SameNonzeroClass(ta, tb, fixed, direction, tolerance);
    ++tally.pairs;
    tally.pairsSkipped += skipped ? 1 : 0;
    return skipped;
  }
  bool ProvenOutside(Real x, Real y, Real band) {
    const bool skipped = shortcut.ProvenOutside(x, y, band);
    ++tally.points;
    tally.pointsSkipped += skipped ? 1 : 0;
    return skipped;
  }
};

}  // namespace bench
