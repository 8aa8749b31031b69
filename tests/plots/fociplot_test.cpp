#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plots/programs.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using numeric::Real;

double Value(Real r) { return r.ToExtended().ToDouble(); }

class Fociplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new testing_support::PlotRun(testing_support::RunRecorded(fociplot::kProgram)); }
  static void TearDownTestSuite() { delete run; }
  static testing_support::PlotRun* run;
};

testing_support::PlotRun* Fociplot::run = nullptr;

TEST_F(Fociplot, PlotsBothPassesMirroredInTheDiagonal) {
  EXPECT_EQ(run->exitCode, 0);
  ASSERT_EQ(run->calls.size(), 12U + 2672U);  // the frame's moves and lines, then the points
  std::vector<std::pair<double, double>> rows;
  std::vector<std::pair<double, double>> columnsMirrored;
  for (std::size_t i = 12; i < run->calls.size(); ++i) {
    const worldwin::RecordedCall& p = run->calls[i];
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

// The rows lie at the running sums of hy = 10/700 from -5, as Reals: the first at -5 itself,
// the last, the 700th, at about 4.985714285584 (no row at ymax).
TEST_F(Fociplot, ScansRowsAtTheRunningSumsOfItsStep) {
  std::vector<Real> rows{-5};
  const Real step = numeric::Extended(10) / 700;
  while (rows.size() < 700) rows.push_back(rows.back() + step);
  EXPECT_NEAR(Value(rows.back()), 4.985714285584, 1e-12);
  for (std::size_t i = 12; i < 12 + 1336; ++i) {
    const Real y = run->calls[i].y;
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](Real r) { return r.Word() == y.Word(); })) << Value(y);
  }
}

TEST_F(Fociplot, MatchesItsPicture) {
  EXPECT_EQ(testing_support::ComparePictures(run->Picture(), testing_support::ExpectedPicture("fociplot")), "");
}

}  // namespace
