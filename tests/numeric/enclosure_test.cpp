// Enclosures of Reals computed on rounding ties, at the bottom of a binade, under cancellation,
// beyond the Real range and below it: every comparison an enclosure decides must be the one
// the Real gives, a comparison with the Real itself must stay undecided, and the undecided
// ones must be there to be left to the exact arithmetic.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "numeric/enclosure.hpp"
#include "numeric/real.hpp"
#include "plots/fociplot/curve.hpp"
#include "tests/support/numeric_printers.hpp"

namespace {

using numeric::Enclosure;
using numeric::Extended;
using numeric::MakeBits80;
using numeric::Real;

Extended PowerOfTwo(int power) {
  return Extended::FromBits(MakeBits80(false, numeric::ExtendedFormat::kBias + power, numeric::ExtendedFormat::kLeadingBit));
}

// Functions written once for either arithmetic, as the programs write theirs (fociplot's own
// among them).
using fociplot::FourFocus;
// A stored product minus what it nearly equals: the stored rounding is all that is left.
template <class Number>
Number Cancelling(Number x, Number y, Number z) {
  const Number p = x * y;
  return p - z;
}
// Two stores whose errors add up before a cancellation.
template <class Number>
Number CancellingTwice(Number x, Number y, Number z) {
  const Number p = x * y;
  const Number q = p * z;
  return q - p * z - (x - x);
}
template <class Number>
Number Square(Number x, Number, Number) {
  const Number s = x * x;
  return s + 0;
}

// Where the Real R lies against t, and what the enclosure decides of it.
struct Tally {
  long decided = 0;
  long undecided = 0;
};

void ExpectOnlyTrueDecisions(const Enclosure& e, Real r, const Extended& t, Tally& tally) {
  const int side = ProvenSide(e, t);
  if (side == 0) {
    ++tally.undecided;
    return;
  }
  ++tally.decided;
  EXPECT_EQ(side > 0, r > t) << r.ToExtended().ToDouble() << " against " << t.ToDouble();
  EXPECT_EQ(side < 0, r < t) << r.ToExtended().ToDouble() << " against " << t.ToDouble();
}

// R against itself, zero, and thresholds about a unit of R's last place away, half a unit
// (between Reals) and far closer (between extended values).
void ExpectOnlyTrueDecisions(const Enclosure& e, Real r, Tally& tally) {
  const Extended exact = r.ToExtended();
  EXPECT_EQ(ProvenSide(e, exact), 0) << "decided against itself: " << exact.ToDouble();
  const Extended unit = exact * PowerOfTwo(-39);
  const Extended halfUnit = exact * PowerOfTwo(-41);
  const Extended thresholds[] = {
      0, Extended(exact + unit), Extended(exact - unit), Extended(exact + halfUnit), Extended(exact - halfUnit),
      Extended(exact + PowerOfTwo(-100)), Extended(exact - PowerOfTwo(-100))};
  for (const Extended& t : thresholds) ExpectOnlyTrueDecisions(e, r, t, tally);
}

// f's enclosure against f's Real, at (x, y, z); f takes either arithmetic.
template <class F>
void Compare(F f, Real x, Real y, Real z, Tally& tally) {
  ExpectOnlyTrueDecisions(f(Enclosure(x), Enclosure(y), Enclosure(z)), f(x, y, z), tally);
}
constexpr auto kFourFocus = [](auto x, auto y, auto k) { return FourFocus(x, y, k); };
constexpr auto kCancelling = [](auto x, auto y, auto z) { return Cancelling(x, y, z); };
constexpr auto kCancellingTwice = [](auto x, auto y, auto z) { return CancellingTwice(x, y, z); };

class Enclosures : public ::testing::Test {
 protected:
  // Both kinds of answer must turn up where doubles round; where they carry excess precision
  // (32-bit x86) nothing is decided.
  static void ExpectBothKinds(const Tally& tally) {
    if (numeric::expression::kDoubleOperationsRound) {
      EXPECT_GT(tally.decided, 0);
    } else {
      EXPECT_EQ(tally.decided, 0);
    }
    EXPECT_GT(tally.undecided, 0);
  }
};

TEST_F(Enclosures, DecideOnlyWhatTheRealGivesOverTheFourFocusWindow) {
  std::mt19937_64 random(20261222);
  std::uniform_int_distribution<int> coordinate(-5000, 5000);
  const Real k = Real(Extended(6399) / 100);
  Tally tally;
  for (int i = 0; i < 20'000; ++i) {
    const Real x = Real(Extended(coordinate(random)) / 1000);
    const Real y = Real(Extended(coordinate(random)) / 1000);
    Compare(kFourFocus, x, y, k, tally);
  }
  // on the curve's foci and its saddle
  Compare(kFourFocus, 2, 2, k, tally);
  Compare(kFourFocus, 0, 0, k, tally);
  ExpectBothKinds(tally);
}

TEST_F(Enclosures, LeaveTiesBinadeBottomsAndCancellationUndecided) {
  const Real a = Real(Extended(1) + PowerOfTwo(-20));
  const Real below = Real(Extended(1) - PowerOfTwo(-20));
  const Real third = Real(Extended(1) / 3);
  const Real three = 3;
  const struct {
    const char* name;
    Real x, y, z;
  } cases[] = {
      {"a product on a 40-bit tie, less the tie", a, a, Real(Extended(1) + PowerOfTwo(-19) + PowerOfTwo(-39))},
      {"a product just below a power of two, less it", below, Real(Extended(1) + PowerOfTwo(-20)), 1},
      {"a third times three, less one", third, three, 1},
      {"a product less its own rounding", third, third, Real(third * third)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tally tally;
    Compare(kCancelling, c.x, c.y, c.z, tally);
    Compare(kCancellingTwice, c.x, c.y, c.z, tally);
    // Whatever the store rounded to is within the enclosure: the sign of the difference is
    // not decided.
    EXPECT_EQ(ProvenSide(Cancelling<Enclosure>(c.x, c.y, c.z), 0), 0);
    EXPECT_GT(tally.undecided, 0);
  }
}

TEST_F(Enclosures, DecideNothingBeyondTheRealRangeAndHoldZeroBelowIt) {
  const Real zero = 0;
  const Real huge = Real(PowerOfTwo(70));  // its square has no Real: storing it throws
  EXPECT_THROW(Square<Real>(huge, zero, zero), std::exception);
  const Enclosure overflowing = Square<Enclosure>(huge, zero, zero);
  EXPECT_EQ(ProvenSide(overflowing, 0), 0);
  EXPECT_EQ(ProvenSide(Abs(overflowing), 1), 0);
  // an infinite magnitude times zero leaves nothing decidable either
  EXPECT_EQ(ProvenSide(Enclosure(overflowing * 0), 1), 0);

  const Real tiny = Real(PowerOfTwo(-70));  // its square lies below the smallest Real: 0
  EXPECT_EQ(Square<Real>(tiny, zero, zero).Word(), 0U);
  const Enclosure flushed = Square<Enclosure>(tiny, zero, zero);
  Tally tally;
  ExpectOnlyTrueDecisions(flushed, zero, PowerOfTwo(-100), tally);
  ExpectOnlyTrueDecisions(flushed, zero, Extended(-PowerOfTwo(-100)), tally);
  EXPECT_EQ(ProvenSide(flushed, 0), 0);
}

TEST_F(Enclosures, CompareWithExtendedsThatNoDoubleHolds) {
  // A Real beside 10^-6, the fociplot tolerance, which lies between two doubles.
  const Extended tolerance = Extended(1) / 1'000'000;
  const Real nearest = Real(tolerance);
  Tally tally;
  for (const Real r : {nearest, Real::FromWord(nearest.Word() + 256), Real::FromWord(nearest.Word() - 256), Real(0)}) {
    ExpectOnlyTrueDecisions(Enclosure(r), r, tolerance, tally);
    ExpectOnlyTrueDecisions(Abs(Enclosure(Real(-r))), r, tolerance, tally);
  }
  // An Extended a few of its own units from a Real, on either side: whatever is decided holds.
  const Real one = 1;
  ExpectOnlyTrueDecisions(Enclosure(one), one, Extended(Extended(1) + PowerOfTwo(-62)), tally);
  ExpectOnlyTrueDecisions(Enclosure(one), one, Extended(Extended(1) - PowerOfTwo(-62)), tally);
}

}  // namespace
