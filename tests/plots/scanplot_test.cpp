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

class Scanplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    run = new testing_support::PlotRun(testing_support::RunRecorded(scanplot::kProgram));
    for (std::size_t i = 12; i < run->calls.size(); ++i) points.push_back(run->calls[i]);
  }
  static void TearDownTestSuite() { delete run; }
  static testing_support::PlotRun* run;
  static std::vector<worldwin::RecordedCall> points;  // after the frame's 12 calls
};

testing_support::PlotRun* Scanplot::run = nullptr;
std::vector<worldwin::RecordedCall> Scanplot::points;

// Pass 1 plots the first half of the points, along the rows; pass 2 the same points mirrored
// in y = x, along the columns.
TEST_F(Scanplot, PlotsTheCurveByBothPassesMirroredInTheDiagonal) {
  EXPECT_EQ(run->exitCode, 0);
  ASSERT_EQ(points.size(), 548U);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> rows;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> columnsMirrored;
  std::vector<double> onXAxis;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const worldwin::RecordedCall& p = points[i];
    ASSERT_EQ(p.routine, worldwin::WorldRoutine::PutPixel);
    EXPECT_EQ(p.colour, 5);
    EXPECT_LE(std::fabs(Value(p.x)), std::pow(50.0, 0.25) + 0.04);
    if (i < 274) {
      rows.push_back({p.x.Word(), p.y.Word()});
      if (std::fabs(Value(p.y)) < 0.02) onXAxis.push_back(Value(p.x));
    } else {
      columnsMirrored.push_back({p.y.Word(), p.x.Word()});
    }
  }
  std::sort(rows.begin(), rows.end());
  std::sort(columnsMirrored.begin(), columnsMirrored.end());
  EXPECT_EQ(rows, columnsMirrored);
  ASSERT_EQ(onXAxis.size(), 2U);  // interpolated in the cells about -2.68 to -2.64 and 2.64 to 2.68
  EXPECT_NEAR(onXAxis[0], -2.6589, 1e-4);
  EXPECT_NEAR(onXAxis[1], 2.6589, 1e-4);
}

// A sample with |f| below the tolerance (f about -0.0026) is plotted itself, once from each of
// the two cells that share it: (+-1.44, +-2.6) and (+-2.6, +-1.44), on rows and on columns.
TEST_F(Scanplot, SamplesInsideTheToleranceArePlottedThemselvesTwice) {
  int found = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const worldwin::RecordedCall& p = points[i];
    if (p.x.Word() != points[i + 1].x.Word() || p.y.Word() != points[i + 1].y.Word()) continue;
    ++found;
    const double a = std::fabs(Value(p.x));
    const double b = std::fabs(Value(p.y));
    EXPECT_NEAR(std::min(a, b), 1.44, 1e-9);
    EXPECT_NEAR(std::max(a, b), 2.6, 1e-9);
    const double f = std::pow(Value(p.x), 4) + std::pow(Value(p.y), 4) - 50;
    EXPECT_NEAR(f, -0.0026, 1e-4);
  }
  EXPECT_EQ(found, 16);
}

// Every point lies on a row or a column of the grid: the running sums of 0.04 from -5, as
// Reals, up to s[249], about 4.96 (s[250], 5 + 23 * 2^-37, is no longer below 5).
TEST_F(Scanplot, ScansTheGridOfRunningSumsBelowTheTopAndRightEdges) {
  std::vector<Real> s{-5};
  using namespace numeric::literals;
  const Real step = 0.04_ext;
  while (s.size() < 251) s.push_back(s.back() + step);
  EXPECT_TRUE(s[250] == numeric::Extended(5) + numeric::Extended(23) / numeric::Extended(std::int64_t{1} << 37));
  EXPECT_NEAR(Value(s[249]), 4.96, 1e-9);
  const auto onGrid = [&](Real t) {
    return std::any_of(s.begin(), s.begin() + 250, [&](Real g) { return g.Word() == t.Word(); });
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_TRUE(onGrid(i < 274 ? points[i].y : points[i].x)) << i;
  }
}

TEST_F(Scanplot, MatchesItsPicture) {
  EXPECT_EQ(testing_support::ComparePictures(run->Picture(), testing_support::ExpectedPicture("scanplot")), "");
}

}  // namespace
