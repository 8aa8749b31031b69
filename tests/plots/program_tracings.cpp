#include "tests/plots/program_tracings.hpp"

#include "plots/bandplot/tracing.hpp"
#include "plots/fociplot/tracing.hpp"
#include "plots/scanplot/tracing.hpp"

namespace testing_support {

std::uint64_t plainEvaluations = 0;

namespace {

// Where the shortcut gives no answer the loop evaluates f: at the point, or at both samples.
template <class Shortcut>
struct Evaluating : Shortcut {
  using Shortcut::Shortcut;
  bool SameNonzeroClass(plots::Real ta, plots::Real tb, plots::Real fixed, plots::Direction direction,
                        const plots::Extended& tolerance) {
    const bool spared = Shortcut::SameNonzeroClass(ta, tb, fixed, direction, tolerance);
    plainEvaluations += spared ? 0 : 2;
    return spared;
  }
  bool ProvenOutside(plots::Real x, plots::Real y, plots::Real band) {
    const bool spared = Shortcut::ProvenOutside(x, y, band);
    plainEvaluations += spared ? 0 : 1;
    return spared;
  }
};

}  // namespace

const std::array<ProgramTracings, 3> kProgramTracings{{
    {&bandplot::kProgram, bandplot::Trace<plots::PlainLoop>, bandplot::Trace<plots::ProvenShortcut<bandplot::Curve>>,
     bandplot::Trace<Evaluating<plots::PlainLoop>>},
    {&scanplot::kProgram, scanplot::Trace<plots::PlainLoop>, scanplot::Trace<plots::ProvenShortcut<scanplot::Curve>>,
     scanplot::Trace<Evaluating<plots::PlainLoop>>},
    {&fociplot::kProgram, fociplot::Trace<plots::PlainLoop>, fociplot::Trace<plots::ProvenShortcut<fociplot::Curve>>,
     fociplot::Trace<Evaluating<plots::PlainLoop>>},
}};

}  // namespace testing_support
