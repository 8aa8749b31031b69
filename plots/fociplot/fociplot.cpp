#include "plots/fociplot/tracing.hpp"
#include "plots/programs.hpp"

namespace fociplot {

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7,
    Trace<plots::ProvenShortcut<Curve>>};

}  // namespace fociplot
