#include "plots/common/counted_work.hpp"
#include "plots/scanplot/tracing.hpp"
#include "plots/programs.hpp"

namespace scanplot {

const plots::PlotProgram kProgram{
    "scanplot", "Traces x^4 + y^4 = 50 by sign changes along rows and columns, in magenta", 1,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {.steps = 2 * 250 * 249,  // pairs of samples in 250 rows, then 250 columns
     .evaluationsPerStep = 2,
     .evaluation = plots::OperationsOf(Curve{}) + plots::kSignClass,
     .lines = 500,
     .passes = 2}};

}  // namespace scanplot
