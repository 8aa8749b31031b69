#include "plots/common/counted_work.hpp"
#include "plots/bandplot/tracing.hpp"
#include "plots/programs.hpp"

namespace bandplot {

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {.steps = 250 * 250,  // grid points, in 250 rows
     .evaluationsPerStep = 1,
     .evaluation = plots::OperationsOf(Curve{}) + plots::kBandTest,
     .lines = 250,
     .passes = 1}};

}  // namespace bandplot
