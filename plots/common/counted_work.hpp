#pragma once

// A shortcut whose loop's questions count the program's work (platform/work_clock.hpp): each
// question stands for the evaluations of f that the plain loop makes where it is asked, one
// for a grid point, two for a pair of samples, whether the shortcut answers it or not. The
// count is then the plain loop's, under any shortcut, and a paced drawing's time passes as
// evenly over rows that plot nothing as the original's did.
//
// A pair's evaluations go to the counter at once. A grid point's are kept here, in a register
// while the shortcut answers, and handed on before the loop evaluates f, the only way to a
// point plotted, and when the tracing ends: in bandplot's short loop a counter in memory,
// which the shortcut's stores might alias for all the compiler knows, cost 8% of its time;
// in the scans' loops, a register more costs 10% to 20% (bench/: tracing/PROGRAM/exact).

#include <cstdint>

#include "platform/work_clock.hpp"
#include "plots/common/shortcut.hpp"

namespace plots {

template <class Shortcut>
class CountedWork {
 public:
  template <class F>
  [[gnu::always_inline]] CountedWork(F f, const WindowBounds& window) : shortcut_(f, window) {}
  ~CountedWork() { HandOn(); }
  CountedWork(const CountedWork&) = delete;
  CountedWork& operator=(const CountedWork&) = delete;

  [[gnu::always_inline]] Real Next(Real a, Real b) { return shortcut_.Next(a, b); }
  [[gnu::always_inline]] bool SameNonzeroClass(Real ta, Real tb, Real fixed, Direction direction,
                                                const Extended& tolerance) {
    platform::Worked(2);
    return shortcut_.SameNonzeroClass(ta, tb, fixed, direction, tolerance);
  }
  [[gnu::always_inline]] bool ProvenOutside(Real x, Real y, Real band) {
    ++counted_;
    const bool answered = shortcut_.ProvenOutside(x, y, band);
    if (!answered) [[unlikely]]
      HandOn();
    return answered;
  }

 private:
  void HandOn() {
    platform::Worked(counted_);
    counted_ = 0;
  }

  Shortcut shortcut_;
  std::uint64_t counted_ = 0;  // not yet handed on
};

}  // namespace plots
