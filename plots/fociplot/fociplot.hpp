#pragma once

// The four-focus curve, product of the distances to (+-2, +-2) equal to 63.99, traced by sign
// changes along 700 rows and then 700 columns of 700 intervals each.

#include "plots/common/frame.hpp"
#include "plots/common/shortcut.hpp"

namespace fociplot {

// f with its constant K, in either arithmetic.
struct Curve {
  numeric::Real k;
  template <class Number>
  [[gnu::always_inline]] Number operator()(Number px, Number py) const;
};

// The tracing with a shortcut: plots::PlainLoop, the program's own plots::ProvenShortcut<Curve>,
// or that one tallied.
template <class Shortcut>
void Trace(const plots::WindowBounds& window);
void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace fociplot
