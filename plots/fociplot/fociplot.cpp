#include "plots/common/counted_work.hpp"
#include "plots/fociplot/tracing.hpp"
#include "plots/programs.hpp"

namespace fociplot {

const plots::PlotProgram kProgram{
    "fociplot", "Traces the four ovals whose distances to (+-2, +-2) multiply to 63.99, in magenta", 7,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {2 * 700 * 700, 2, plots::OperationsOf(Curve{0}) + plots::kSignClass}};  // pairs of samples, rows and columns

}  // namespace fociplot
