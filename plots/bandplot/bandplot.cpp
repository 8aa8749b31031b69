#include "plots/common/counted_work.hpp"
#include "plots/bandplot/tracing.hpp"
#include "plots/programs.hpp"

namespace bandplot {

const plots::PlotProgram kProgram{
    "bandplot", "Plots the grid points where x^4 + y^4 lies within 3 of 50, in light blue", 8,
    Trace<plots::CountedWork<plots::ProvenShortcut<Curve>>>,
    {250 * 250, 1, plots::OperationsOf(Curve{}) + plots::kBandTest}};  // grid points

}  // namespace bandplot
