// Every store the three programs make, decided by the error bound, against the exact
// evaluation of the same expression: the Reals must be the same, word for word.
#include <gtest/gtest.h>

#include "numeric/real.hpp"
#include "plots/bandplot/bandplot.hpp"
#include "plots/fociplot/fociplot.hpp"
#include "plots/scanplot/scanplot.hpp"
#include "tests/support/plot_run.hpp"

namespace {

struct ProgramCase {
  const plots::PlotProgram* program;
  std::uint64_t leastStores;  // what its loops store at the least
};

TEST(EveryStore, TheBoundDecidesOnlyWhatTheExactEvaluationStores) {
  const ProgramCase cases[] = {
      {&bandplot::kProgram, 62'500},                 // f at each point of the grid
      {&scanplot::kProgram, 2 * 250 * 251},          // f at each sample of both passes
      {&fociplot::kProgram, 5 * 2 * 700 * 701},      // five stores per f, both passes
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.program->name);
    numeric::filteredStores = {};
    numeric::filteredStores.checking = true;
    const testing_support::PlotRun run = testing_support::RunRecorded(*c.program);
    const numeric::FilteredStoreCounters counted = numeric::filteredStores;
    numeric::filteredStores = {};
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(counted.differences, 0U);
    EXPECT_GE(counted.checked + counted.exactFallbacks, c.leastStores);
    // The bound decides nearly all of them; near the curve some are left to the engine. Where
    // doubles carry excess precision it decides none.
    if (numeric::expression::kDoubleOperationsRound) {
      EXPECT_LT(counted.exactFallbacks, counted.checked / 20);
      EXPECT_GT(counted.exactFallbacks, 0U);
    } else {
      EXPECT_EQ(counted.checked, 0U);
    }
  }
}

}  // namespace
