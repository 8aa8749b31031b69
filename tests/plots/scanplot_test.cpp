#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plots/scanplot/scanplot.hpp"
#include "tests/support/plot_run.hpp"

namespace {

using numeric::Extended;
using numeric::Real;
using plots::Direction;

double Value(Real r) { return r.ToExtended().ToDouble(); }

struct Cell {
  Real ta, fa, tb, fb, fixed;
  Direction direction;
};
std::vector<Cell> cells;

void RecordCell(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction, const Extended&) {
  cells.push_back({ta, fa, tb, fb, fixed, direction});
}

// The direction of the cell being plotted, so that each traced point can be told apart.
Direction currentDirection = Direction::AlongX;
void PlotAndNote(Real ta, Real fa, Real tb, Real fb, Real fixed, Direction direction, const Extended& tolerance) {
  currentDirection = direction;
  plots::PlotCrossing(ta, fa, tb, fb, fixed, direction, tolerance);
}

class Scanplot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scanplot::xmin = -5;
    scanplot::xmax = 5;
    scanplot::ymin = -5;
    scanplot::ymax = 5;
    scanplot::Scan(RecordCell);
  }
};

TEST_F(Scanplot, ScansTwoHundredFiftyLinesOfTwoHundredFortyNineCellsEachWay) {
  ASSERT_EQ(cells.size(), 124'500U);
  for (std::size_t line = 0; line < 500; ++line) {
    const Cell& first = cells[line * 249];
    const Cell& last = cells[line * 249 + 248];
    ASSERT_EQ(first.direction, line < 250 ? Direction::AlongX : Direction::AlongY);
    ASSERT_EQ(first.ta.Word(), Real(-5).Word());
    ASSERT_EQ(first.fixed.Word(), last.fixed.Word());
    EXPECT_NEAR(Value(last.tb), 4.96, 1e-9);
  }
  EXPECT_EQ(cells[0].fixed.Word(), Real(-5).Word());      // the bottom row and the left column are scanned
  EXPECT_NEAR(Value(cells[249 * 249].fixed), 4.96, 1e-9);  // and the last ones lie below 5
  // s[250], the first sample not below 5, is 5 + 23 * 2^-37 exactly.
  const Extended s250 = Extended(5) + Extended(23) / Extended(std::int64_t{1} << 37);
  EXPECT_TRUE(scanplot::xb == s250);
  EXPECT_TRUE(scanplot::yb == s250);
  EXPECT_TRUE(scanplot::x == s250);
  // f is formed afresh at both ends: a cell's first value is the last cell's second one.
  for (std::size_t i = 1; i < 249; ++i) ASSERT_EQ(cells[i].fa.Word(), cells[i - 1].fb.Word());
}

TEST_F(Scanplot, PlotsTheCurveByBothPassesMirroredInTheDiagonal) {
  std::vector<std::pair<Direction, worldwin::TracedCall>> points;
  struct Tagger : worldwin::TraceSink {
    explicit Tagger(std::vector<std::pair<Direction, worldwin::TracedCall>>& to) : out(to) {}
    std::vector<std::pair<Direction, worldwin::TracedCall>>& out;
    void Record(const worldwin::TracedCall& call) override { out.push_back({currentDirection, call}); }
  };
  {
    testing_support::RecordedGraphics graphics;
    worldwin::SetWorldWindow(-5, 5, -5, 5);
    worldwin::TraceTo(std::make_unique<Tagger>(points));
    scanplot::Scan(PlotAndNote);
    worldwin::TraceTo(nullptr);
  }
  std::vector<std::pair<std::uint64_t, std::uint64_t>> rows;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> columnsMirrored;
  std::vector<double> onXAxis;
  for (const auto& [direction, p] : points) {
    EXPECT_LE(std::fabs(Value(direction == Direction::AlongX ? p.y : p.x)), std::pow(50.0, 0.25));
    if (direction == Direction::AlongX) {
      rows.push_back({p.x.Word(), p.y.Word()});
      if (std::fabs(Value(p.y)) < 0.02) onXAxis.push_back(Value(p.x));
    } else {
      columnsMirrored.push_back({p.y.Word(), p.x.Word()});
    }
  }
  EXPECT_EQ(rows.size(), 274U);
  EXPECT_EQ(points.size(), 548U);
  std::sort(rows.begin(), rows.end());
  std::sort(columnsMirrored.begin(), columnsMirrored.end());
  EXPECT_EQ(rows, columnsMirrored);
  ASSERT_EQ(onXAxis.size(), 2U);
  EXPECT_NEAR(onXAxis[0], -2.6589, 1e-4);
  EXPECT_NEAR(onXAxis[1], 2.6589, 1e-4);
}

TEST_F(Scanplot, SamplesInsideTheToleranceArePlottedThemselvesTwice) {
  int found = 0;
  for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
    const Cell& left = cells[i];
    const Cell& right = cells[i + 1];
    if (left.direction != right.direction || left.fixed.Word() != right.fixed.Word()) continue;
    if (!(Extended(1) / 100 > numeric::Abs(left.fb))) continue;
    // a sample with |f| below the tolerance, shared by the cells on both its sides
    ++found;
    const double alongLine = std::fabs(Value(left.tb));
    const double acrossLine = std::fabs(Value(left.fixed));
    EXPECT_NEAR(std::min(alongLine, acrossLine), 1.44, 1e-9);
    EXPECT_NEAR(std::max(alongLine, acrossLine), 2.6, 1e-9);
    EXPECT_NEAR(Value(left.fb), -0.0026, 1e-4);
    testing_support::RecordedGraphics graphics;
    worldwin::SetWorldWindow(-5, 5, -5, 5);
    testing_support::TraceRecorder recorder;
    for (const Cell& cell : {left, right}) {
      plots::PlotCrossing(cell.ta, cell.fa, cell.tb, cell.fb, cell.fixed, cell.direction, scanplot::kTolerance);
    }
    ASSERT_EQ(recorder.calls.size(), 2U);
    for (const auto& call : recorder.calls) {
      const Real along = left.direction == Direction::AlongX ? call.x : call.y;
      EXPECT_EQ(along.Word(), left.tb.Word());
    }
  }
  EXPECT_EQ(found, 16) << "(+-1.44, +-2.6) and (+-2.6, +-1.44), on rows and on columns";
}

TEST(ScanplotRun, MatchesItsPicture) {
  const testing_support::PlotRun run = testing_support::RunRecorded(scanplot::kProgram);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(testing_support::ComparePictures(run.Picture(), testing_support::ExpectedPicture("scanplot")), "");
}

}  // namespace
