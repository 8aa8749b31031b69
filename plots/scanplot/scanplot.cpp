#include "plots/common/counted_work.hpp"
#include "plots/scanplot/tracing.hpp"
#include "plots/programs.hpp"

namespace scanplot {

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {2 * 250 * 249, 2, plots::OperationsOf(Curve{}) + plots::kSignClass}};  // pairs of samples, rows and columns

}  // namespace scanplot
