#include "plots/scanplot/tracing.hpp"
#include "plots/programs.hpp"

namespace scanplot {

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1,
    Trace<plots::ProvenShortcut<Curve>>};

}  // namespace scanplot
