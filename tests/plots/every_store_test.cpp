// Every evaluation the three programs make, checked against the exact arithmetic: each store
// the error bound decides against the exact evaluation of the same expression (the Reals must
// be the same, word for word), and each sample class a scan's enclosure decides against the
// class of the sample's Real.
#include <gtest/gtest.h>

#include "numeric/real.hpp"
#include "plots/bandplot/bandplot.hpp"
#include "plots/common/scan_line.hpp"
#include "plots/fociplot/fociplot.hpp"
#include "plots/scanplot/scanplot.hpp"
#include "tests/support/plot_run.hpp"

namespace {

struct ProgramCase {
  const plots::PlotProgram* program;
  std::uint64_t leastStores;  // what its loops store at the least, every sample's Real evaluated
  std::uint64_t samples;      // the samples its scans classify
};

TEST(EveryEvaluation, TheBoundsDecideOnlyWhatTheExactArithmeticGives) {
  const ProgramCase cases[] = {
      {&bandplot::kProgram, 62'500, 62'500},                    // f at each point of the grid
      {&scanplot::kProgram, 2 * 250 * 250, 2 * 250 * 250},      // f at each sample of both passes
      {&fociplot::kProgram, 5 * 2 * 700 * 701, 2 * 700 * 701},  // five stores per f, both passes
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.program->name);
    numeric::filteredStores = {};
    numeric::filteredStores.checking = true;
    plots::sampleClasses = {};
    plots::sampleClasses.checking = true;
    const testing_support::PlotRun run = testing_support::RunRecorded(*c.program);
    const numeric::FilteredStoreCounters stores = numeric::filteredStores;
    const plots::SampleClassCounters classes = plots::sampleClasses;
    numeric::filteredStores = {};
    plots::sampleClasses = {};
    EXPECT_EQ(run.exitCode, 0);

    EXPECT_EQ(stores.differences, 0U);
    EXPECT_GE(stores.checked + stores.exactFallbacks, c.leastStores);
    EXPECT_EQ(classes.differences, 0U);
    EXPECT_EQ(classes.decided + classes.undecided, c.samples);
    // The bounds decide nearly everything; near the curve some stores are left to the engine.
    // Where doubles carry excess precision they decide nothing.
    if (numeric::expression::kDoubleOperationsRound) {
      EXPECT_LT(stores.exactFallbacks, stores.checked / 20);
      EXPECT_GT(stores.exactFallbacks, 0U);
      EXPECT_LE(classes.undecided, c.samples / 1000);
    } else {
      EXPECT_EQ(stores.checked, 0U);
      EXPECT_EQ(classes.decided, 0U);
    }
  }
}

}  // namespace
