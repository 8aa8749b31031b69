#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "plots/fociplot/fociplot.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using numeric::Extended;
using numeric::Real;
using plots::Direction;

double Value(Real r) { return r.ToExtended().ToDouble(); }

// What the scan hands to the crossing rule, summed up (a million cells do not fit a test).
struct ScanSummary {
  long cells[2] = {0, 0};
  double smallestMagnitude = std::numeric_limits<double>::infinity();
  Real lastFixed[2];
  bool pairsAreContiguous = true;
  Real previousTb;
} summary;

void Summarise(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction, const Extended&) {
  const int pass = direction == Direction::AlongX ? 0 : 1;
  if (summary.cells[pass] % 700 != 0 && ta.Word() != summary.previousTb.Word()) summary.pairsAreContiguous = false;
  ++summary.cells[pass];
  summary.previousTb = tb;
  summary.lastFixed[pass] = fixed;
  summary.smallestMagnitude = std::min({summary.smallestMagnitude, std::fabs(Value(fa)), std::fabs(Value(fb))});
}

class Fociplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fociplot::xmin = -5;
    fociplot::xmax = 5;
    fociplot::ymin = -5;
    fociplot::ymax = 5;
    fociplot::Scan(Summarise);
    run = new testing_support::PlotRun(testing_support::RunRecorded(fociplot::kProgram));
  }
  static void TearDownTestSuite() { delete run; }
  static testing_support::PlotRun* run;
};

testing_support::PlotRun* Fociplot::run = nullptr;

TEST_F(Fociplot, SetsUpItsStepsAndConstant) {
  EXPECT_EQ(fociplot::hx.Word(), fociplot::hy.Word());
  EXPECT_EQ(fociplot::hx.Word(), Real(Extended(10) / 700).Word());
  EXPECT_NEAR(Value(fociplot::hx), 0.0142857142857, 1e-13);
  EXPECT_EQ(fociplot::K.Word(), 0x7FF5C28F5C86ULL);  // the Real nearest 63.99
  EXPECT_NEAR(Value(fociplot::f(0, 0)), 4096 - 63.98999999999069 * 63.98999999999069, 1e-6);
  EXPECT_GT(fociplot::f(0, 0), 1);
}

TEST_F(Fociplot, ScansSevenHundredLinesOfSevenHundredIntervalsEachWay) {
  EXPECT_EQ(summary.cells[0], 490'000);
  EXPECT_EQ(summary.cells[1], 490'000);
  EXPECT_TRUE(summary.pairsAreContiguous);
  EXPECT_NEAR(Value(summary.lastFixed[0]), 4.985714285584, 1e-12);  // the last row, below ymax
  EXPECT_NEAR(Value(summary.lastFixed[1]), 4.985714285584, 1e-12);
  EXPECT_NEAR(Value(fociplot::ya), 4.999999999869, 1e-12);  // the 701st sample of a line
  EXPECT_LT(fociplot::ya, 5);
  // No sample falls in the dead band, so every point comes from a sign change.
  EXPECT_NEAR(summary.smallestMagnitude, 0.013, 0.001);
}

TEST_F(Fociplot, PlotsBothPassesMirroredInTheDiagonal) {
  EXPECT_EQ(run->exitCode, 0);
  ASSERT_EQ(run->calls.size(), 12U + 2672U);  // the frame's moves and lines, then the points
  std::vector<std::pair<double, double>> rows;
  std::vector<std::pair<double, double>> columnsMirrored;
  for (std::size_t i = 12; i < run->calls.size(); ++i) {
    const worldwin::TracedCall& p = run->calls[i];
    ASSERT_EQ(p.routine, worldwin::WorldRoutine::PutPixel);
    EXPECT_EQ(p.colour, 5);
    EXPECT_LE(std::fabs(Value(p.x)), 2.59);
    EXPECT_LE(std::fabs(Value(p.y)), 2.59);
    (i < 12 + 1336 ? rows : columnsMirrored).push_back(i < 12 + 1336 ? std::pair{Value(p.x), Value(p.y)}
                                                                      : std::pair{Value(p.y), Value(p.x)});
  }
  ASSERT_EQ(rows.size(), 1336U);
  std::sort(rows.begin(), rows.end());
  std::sort(columnsMirrored.begin(), columnsMirrored.end());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // equal up to the last place of the Real
    EXPECT_NEAR(rows[i].first, columnsMirrored[i].first, std::ldexp(std::fabs(rows[i].first), -38)) << i;
    EXPECT_EQ(rows[i].second, columnsMirrored[i].second) << i;
  }
}

TEST_F(Fociplot, MatchesItsPicture) {
  EXPECT_EQ(testing_support::ComparePictures(run->Picture(), testing_support::ExpectedPicture("fociplot")), "");
}

}  // namespace
