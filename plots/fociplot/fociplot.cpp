#include "plots/common/counted_work.hpp"
#include "plots/fociplot/tracing.hpp"
#include "plots/programs.hpp"

namespace fociplot {

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {.steps = 2 * 700 * 700,  // pairs of samples in 700 rows, then 700 columns
     .evaluationsPerStep = 2,
     .evaluation = plots::OperationsOf(Curve{0}) + plots::kSignClass,
     .lines = 1400,
     .passes = 2}};

}  // namespace fociplot
