#pragma once

// The quartic x^4 + y^4 = 50 as a band: every point of a 0.04 grid where |f| < 3.

#include "plots/common/frame.hpp"
#include "plots/common/quartic.hpp"
#include "plots/common/shortcut.hpp"

namespace bandplot {

// f, in either arithmetic.
using Curve = plots::QuarticCurve;

// The tracing with a shortcut: plots::PlainLoop, the program's own plots::ProvenShortcut<Curve>,
// or that one tallied.
template <class Shortcut>
void Trace(const plots::WindowBounds& window);
void Trace(const plots::WindowBounds& window);

extern const plots::PlotProgram kProgram;

}  // namespace bandplot
