#include "plots/bandplot/tracing.hpp"
#include "plots/programs.hpp"

namespace bandplot {

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8,
    Trace<plots::ProvenShortcut<Curve>>};

}  // namespace bandplot
