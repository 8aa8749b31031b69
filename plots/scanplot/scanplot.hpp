#pragma once

// The quartic x^4 + y^4 = 50 traced by sign changes of f along the rows and then the columns
// of a 0.04 grid.

#include "plots/common/frame.hpp"
#include "plots/common/quartic.hpp"
#include "plots/common/shortcut.hpp"

namespace scanplot {

// f, in either arithmetic.
using Curve = plots::QuarticCurve;

// The tracing with a shortcut: plots::PlainLoop, the program's own plots::ProvenShortcut<Curve>,
// or that one tallied.
template <class Shortcut>
void Trace(const plots::WindowBounds& window);
void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace scanplot
