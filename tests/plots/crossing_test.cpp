#include <gtest/gtest.h>

#include <optional>

#include "plots/common/crossing.hpp"
#include "plots/common/shortcut.hpp"
#include "tests/support/numeric_printers.hpp"
#include "tests/support/recorded_graphics.hpp"

namespace {

using numeric::Extended;
using numeric::Real;
using plots::Direction;
using namespace numeric::literals;

struct SignCase {
  Real value;
  Extended tolerance;
  int expected;
};

TEST(SignOf, ClassifiesWithAStrictDeadBandComparedInExtended) {
  const Extended lastBit = Extended::FromBits(numeric::MakeBits80(false, numeric::ExtendedFormat::kBias - 64, numeric::ExtendedFormat::kLeadingBit));
  const Extended justAboveHalf = Extended(1) / 2 + lastBit;  // above every Real near 0.5
  const SignCase cases[] = {
      {0, 1e-6_ext, 0},          {0, 0.01_ext, 0},           {-5e-7_ext, 1e-6_ext, 0},
      {-2e-6_ext, 1e-6_ext, -1}, {3e-6_ext, 1e-6_ext, 1},    {0.009_ext, 0.01_ext, 0},
      {0.02_ext, 0.01_ext, 1},   {-0.02_ext, 0.01_ext, -1},  {1e-6_ext, 1e-6_ext, 0},  // the Real lies below 1e-6
      {0.01_ext, 0.01_ext, 1},   {-0.01_ext, 0.01_ext, -1},  // the Real lies above 0.01
      {1000, 0.01_ext, 1},       {-1000, 0.01_ext, -1},
      // At the edge: a tolerance equal to |v| is not above it.
      {0.5_ext, Extended(1) / 2, 1},  {-0.5_ext, Extended(1) / 2, -1},
      {0.5_ext, justAboveHalf, 0},
      // Zero outside the band (a tolerance of 0 or below): v / |v| is a NaN, not above 0.
      {0, Extended(0), -1},      {0, Extended(-1), -1},      {2, Extended(-1), 1},
  };
  for (const SignCase& c : cases) {
    EXPECT_EQ(plots::SignOf(c.value, c.tolerance), c.expected) << c.value.ToExtended().ToDouble();
    // The class a scan proves from an enclosure of the value is the same, or left unknown.
    const plots::ProvenClass proven = plots::ClassOf(numeric::Enclosure(c.value), c.tolerance);
    if (proven == plots::ProvenClass::Unknown) continue;
    EXPECT_EQ(static_cast<int>(proven), c.expected) << c.value.ToExtended().ToDouble();
  }
}

struct CrossingCase {
  const char* name;
  Real ta, fa, tb, fb;
  Direction direction;
  std::optional<Real> t;  // where the point lands along the line, if one is plotted
};

TEST(PlotCrossing, PlotsAtMostOnePointPerPairByTheFourTests) {
  const Real fixed = -4;
  const CrossingCase cases[] = {
      {"sign change interpolates", 0, 3, 1, -1, Direction::AlongX, 0.75_ext},
      {"the other order", 0, -1, 1, 3, Direction::AlongX, 0.25_ext},
      {"on a column too", 0, 3, 1, -1, Direction::AlongY, 0.75_ext},
      {"two zero samples give the midpoint", 1, 0.001_ext, 2, -0.002_ext, Direction::AlongX, 1.5_ext},
      {"a zero sample then a nonzero one gives the zero", 1, 0.001_ext, 2, 5, Direction::AlongY, 1},
      {"a nonzero sample then a zero one gives the zero", 1, 5, 2, -0.009_ext, Direction::AlongX, 2},
      {"same positive classes give nothing", 1, 5, 2, 7, Direction::AlongX, std::nullopt},
      {"same negative classes give nothing", 1, -5, 2, -0.02_ext, Direction::AlongY, std::nullopt},
  };
  testing_support::RecordedGraphics graphics;
  worldwin::SetWorldWindow(-5, 5, -5, 5);
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::CallRecorder recorder;
    plots::PlotCrossing(c.ta, c.fa, c.tb, c.fb, fixed, c.direction, 0.01_ext);
    ASSERT_EQ(recorder.calls.size(), c.t ? 1U : 0U);
    if (!c.t) continue;
    const worldwin::RecordedCall& point = recorder.calls[0];
    const Real along = c.direction == Direction::AlongX ? point.x : point.y;
    const Real kept = c.direction == Direction::AlongX ? point.y : point.x;
    EXPECT_EQ(along.Word(), c.t->Word());
    EXPECT_EQ(kept.Word(), fixed.Word());
    EXPECT_EQ(point.colour, 5);
  }
}

}  // namespace
