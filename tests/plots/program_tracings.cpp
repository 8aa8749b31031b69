#include "tests/plots/program_tracings.hpp"

#include "plots/bandplot/tracing.hpp"
#include "plots/fociplot/tracing.hpp"
#include "plots/scanplot/tracing.hpp"

namespace testing_support {

const std::array<ProgramTracings, 3> kProgramTracings{{
    {&bandplot::kProgram, bandplot::Trace<plots::PlainLoop>, bandplot::Trace<plots::ProvenShortcut<bandplot::Curve>>},
    {&scanplot::kProgram, scanplot::Trace<plots::PlainLoop>, scanplot::Trace<plots::ProvenShortcut<scanplot::Curve>>},
    {&fociplot::kProgram, fociplot::Trace<plots::PlainLoop>, fociplot::Trace<plots::ProvenShortcut<fociplot::Curve>>},
}};

}  // namespace testing_support
