#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "plots/programs.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using numeric::Real;

double Value(Real r) { return r.ToExtended().ToDouble(); }
// The grid index of a sample: the samples drift above -5 + 0.04 k by far less than a step.
int GridIndex(Real t) { return static_cast<int>(std::lround((Value(t) + 5) / 0.04)); }

class Bandplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run = new testing_support::PlotRun(testing_support::RunRecorded(bandplot::kProgram)); }
  static void TearDownTestSuite() { delete run; }

  static std::vector<worldwin::RecordedCall> Points() {
    std::vector<worldwin::RecordedCall> points;
    for (const auto& call : run->calls) {
      if (call.routine == worldwin::WorldRoutine::PutPixel) points.push_back(call);
    }
    return points;
  }

  static testing_support::PlotRun* run;
};

testing_support::PlotRun* Bandplot::run = nullptr;

TEST_F(Bandplot, PlotsTheNineHundredNinetySixGridPointsOfTheBand) {
  EXPECT_EQ(run->exitCode, 0);
  const auto points = Points();
  ASSERT_EQ(points.size(), 996U);
  std::set<int> columns;
  std::set<int> rows;
  std::set<std::pair<int, int>> grid;
  for (const auto& p : points) {
    EXPECT_EQ(p.colour, 9);
    columns.insert(GridIndex(p.x));
    rows.insert(GridIndex(p.y));
    grid.insert({GridIndex(p.x), GridIndex(p.y)});
    const double f = std::pow(Value(p.x), 4) + std::pow(Value(p.y), 4) - 50;
    EXPECT_LT(std::fabs(f), 3) << Value(p.x) << ", " << Value(p.y);
  }
  EXPECT_EQ(columns.size(), 135U);
  EXPECT_EQ(rows.size(), 135U);
  EXPECT_NEAR(Value(points.front().y), -2.68, 1e-9);
  EXPECT_NEAR(Value(points.back().y), 2.68, 1e-9);
  for (const auto& [i, j] : grid) {
    EXPECT_TRUE(grid.contains({250 - i, j})) << i << ", " << j;
    EXPECT_TRUE(grid.contains({i, 250 - j})) << i << ", " << j;
    EXPECT_TRUE(grid.contains({j, i})) << i << ", " << j;
  }
}

TEST_F(Bandplot, TheRowNearestTheXAxisHoldsFourPoints) {
  std::vector<double> xs;
  for (const auto& p : Points()) {
    if (std::fabs(Value(p.y)) < 0.02) xs.push_back(Value(p.x));
  }
  ASSERT_EQ(xs.size(), 4U);
  const double expected[] = {-2.68, -2.64, 2.64, 2.68};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(xs[static_cast<std::size_t>(i)], expected[i], 1e-9);
}

// The samples drift above the decimal grid: every plotted coordinate is one of the running
// sums of the 6-byte 0.04 (703687441777 * 2^-44) from -5; the 251st sum, about 5 + 1.7e-10,
// is not below 5, so x = 5 and y = 5 are never sampled.
TEST_F(Bandplot, SamplesTheRunningSumsOfItsStepBelowTheTopAndRightEdges) {
  using namespace numeric::literals;
  const Real step = 0.04_ext;
  EXPECT_EQ(step.Word(), 0x23D70A3D717CULL);
  std::vector<Real> s{-5};
  while (s.size() < 251) s.push_back(s.back() + step);
  EXPECT_GT(s[250], 5);
  EXPECT_NEAR(Value(s[250]) - 5, 1.7e-10, 0.05e-10);
  const auto onGrid = [&](Real t) {
    return std::any_of(s.begin(), s.begin() + 250, [&](Real g) { return g.Word() == t.Word(); });
  };
  for (const auto& p : Points()) {
    EXPECT_TRUE(onGrid(p.x) && onGrid(p.y)) << Value(p.x) << ", " << Value(p.y);
  }
}

// One sample at (x, y): the window starts there and ends before the next step.
bool PlotsTheSample(Real x, Real y) {
  testing_support::RecordedGraphics graphics;
  worldwin::SetWorldWindow(-5, 5, -5, 5);
  testing_support::CallRecorder recorder;
  bandplot::kProgram.trace({x, x + numeric::Extended(1) / 1000, y, y + numeric::Extended(1) / 1000});
  return !recorder.calls.empty();
}

TEST(BandplotBand, IsStrictAndReadsTheStoredValue) {
  // Found with tools/reference-trace.py's model: f stores as exactly 3 here, and one unit
  // of the last place to the left as 2.99999999971.
  const Real y = numeric::Extended(211) / 4096;
  const Real onTheEdge = Real::FromWord(0x2CAEC7F0D782);
  const Real justInside = Real::FromWord(0x2CAEC7F0D682);
  EXPECT_FALSE(PlotsTheSample(onTheEdge, y)) << "|f| = 3 lies outside the band";
  EXPECT_TRUE(PlotsTheSample(justInside, y));
}

TEST_F(Bandplot, MatchesItsPicture) {
  const std::string difference =
      testing_support::ComparePictures(run->Picture(), testing_support::ExpectedPicture("bandplot"));
  EXPECT_EQ(difference, "");
}

}  // namespace
