// The proven shortcut against the plain loop on random windows (tiny, huge, off-centre and
// degenerate ones), steps, tolerances, bands and curves: both must make the same drawing
// calls, word for word, and fail alike where a value overflows. Seeded and reproducible: a
// failure names the seed, and CURVEPLOTS_PROPERTY_SEED=SEED runs that seed again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "numeric/real.hpp"
#include "plots/common/static_bound.hpp"
#include "plots/common/quartic.hpp"
#include "plots/fociplot/curve.hpp"
#include "tests/plots/program_tracings.hpp"
#include "tests/plots/random_scans.hpp"
#include "tests/support/numeric_printers.hpp"
#include "tests/support/recorded_graphics.hpp"

namespace {

using numeric::Extended;
using numeric::Real;
using numeric::RealFormat;
using testing_support::Scan;

std::uint64_t Seed() {
  if (const char* given = std::getenv("CURVEPLOTS_PROPERTY_SEED")) return std::strtoull(given, nullptr, 10);
  return std::random_device{}();
}

// A double as the Extended of the same value.
Extended ExtendedOf(double d) {
  if (d == 0) return Extended(0);
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(d), &exponent);  // in [1/2, 1)
  const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  return Extended::FromBits(numeric::MakeBits80(d < 0, numeric::ExtendedFormat::kBias + exponent - 1, significand));
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
  bool OneIn(int n) { return Between(1, n) == 1; }
  // A Real of either sign whose magnitude lies in [2^low, 2^(high + 1)).
  Real Magnitude(int low, int high) {
    const std::uint64_t fraction = engine_() & RealFormat::kFractionMask;
    const auto exponent = static_cast<std::uint64_t>(Between(low, high) + RealFormat::kBias);
    const std::uint64_t sign = OneIn(2) ? std::uint64_t{1} << RealFormat::kSignBit : 0;
    return Real::FromWord(exponent | (fraction << RealFormat::kFractionShift) | sign);
  }
  Real Positive(int low, int high) { return numeric::Abs(Magnitude(low, high)); }

  // Bounds along one axis: centred, tiny, huge, off-centre or degenerate.
  void Bounds(Real& low, Real& high) {
    const int kind = Between(0, 7);
    if (kind < 3) {  // centred
      const Real a = Positive(-3, 4);
      low = -a;
      high = a;
    } else if (kind == 3) {  // tiny, somewhere
      low = OneIn(3) ? Real(0) : Magnitude(-20, 3);
      high = low + Positive(-60, -20);
    } else if (kind == 4) {  // huge: f overflows somewhere in it
      const Real a = Positive(6, 36);
      low = -a;
      high = OneIn(2) ? a : Real(-a + Positive(6, 36));
    } else if (kind < 7) {  // off-centre
      low = Magnitude(0, 12);
      high = low + Positive(-6, 2);
    } else {  // degenerate: one point, reversed, or zero
      low = OneIn(3) ? Real(0) : Magnitude(-10, 10);
      high = OneIn(2) ? low : Real(low - Positive(-10, 2));
    }
  }

  // Bounds near the programs' curves (within 3 of the origin), or beside them: off-centre,
  // tiny, reversed or a single point.
  void NearTheCurve(Real& low, Real& high) {
    low = Real(Extended(Between(-300, 300)) / 100 + Positive(-40, -8).ToExtended());
    const Real width = OneIn(4) ? Positive(-40, -3) : Positive(-2, 1);
    if (OneIn(6)) {
      high = low;
    } else if (OneIn(6)) {
      high = low - width;
    } else {
      high = low + width;
    }
  }

  plots::WindowBounds Window() {
    plots::WindowBounds w;
    Bounds(w.xmin, w.xmax);
    if (OneIn(3)) {
      w.ymin = w.xmin;
      w.ymax = w.xmax;
    } else {
      Bounds(w.ymin, w.ymax);
    }
    return w;
  }

  Scan AnyScan() {
    Scan s{};
    s.window = Window();
    s.focalProduct = OneIn(2) ? Real(0) : (OneIn(2) ? Real(numeric::Extended(6399) / 100) : Magnitude(-10, 10));
    s.samples = static_cast<std::int16_t>(Between(1, 60));
    s.lines = static_cast<std::int16_t>(Between(1, 12));
    s.hx = Step(s.window.xmin, s.window.xmax, s.samples);
    s.hy = Step(s.window.ymin, s.window.ymax, s.samples);
    switch (Between(0, 4)) {
      case 0: s.tolerance = 0; break;
      case 1: s.tolerance = Magnitude(-30, 2).ToExtended(); break;  // negative half the time
      case 2: s.tolerance = Extended(1) / 1'000'000; break;
      default: s.tolerance = Extended(Positive(-30, 6).ToExtended() / 3); break;  // between Reals
    }
    s.band = OneIn(4) ? Real(3) : (OneIn(4) ? Real(0) : Magnitude(-20, 12));
    if (OneIn(2)) NearASample(s);
    return s;
  }

  // A scan near the programs' curves whose tolerance and band lie a few units of f's last
  // place from |f| at one of its samples.
  Scan ScanNearASample() {
    Scan s{};
    NearTheCurve(s.window.xmin, s.window.xmax);
    NearTheCurve(s.window.ymin, s.window.ymax);
    s.focalProduct = OneIn(2) ? Real(0) : Real(numeric::Extended(6399) / 100);
    s.samples = static_cast<std::int16_t>(Between(1, 60));
    s.lines = static_cast<std::int16_t>(Between(1, 12));
    s.hx = Step(s.window.xmin, s.window.xmax, s.samples);
    s.hy = Step(s.window.ymin, s.window.ymax, s.samples);
    s.band = 3;
    NearASample(s);
    return s;
  }

 private:
  // Mostly the window's width over the samples, else any step: negative, zero, tiny, large.
  Real Step(Real low, Real high, std::int16_t samples) {
    if (!OneIn(4)) return Real((high - low) / samples);
    return OneIn(5) ? Real(0) : Magnitude(-70, 6);
  }

  // The tolerance and the band a few units of f's last place from |f| at one of the scan's
  // samples, where only a bound that holds keeps the shortcut from deciding wrongly.
  void NearASample(Scan& s) {
    Real t = s.window.xmin;
    for (int i = Between(0, s.samples); i > 0; --i) t = t + s.hx;
    Real v;
    try {
      v = s.focalProduct == 0 ? plots::Quartic<Real>(t, s.window.ymin)
                              : fociplot::FourFocus<Real>(t, s.window.ymin, s.focalProduct);
    } catch (const std::exception&) {
      return;  // no value there
    }
    const Real absolute = numeric::Abs(v);
    const Extended magnitude = absolute.ToExtended();
    if (OneIn(3)) {
      // Where the static bound's threshold lies: d's magnitude, less its bound, give or take
      // a few units of the double's last place.
      const double k = s.focalProduct.ExactDouble();
      const plots::StaticBound bound =
          k == 0 ? plots::QuarticCurve::ErrorBound() : fociplot::four_focus_bound::For(k);
      const double x = t.ExactDouble(), y = s.window.ymin.ExactDouble();
      const double d = std::fabs(k == 0 ? plots::Quartic(x, y) : fociplot::FourFocus(x, y, k));
      const double edge = d - bound.relative * d - bound.absolute;
      s.tolerance = ExtendedOf(edge + edge * Between(-8, 8) * 0x1p-52);
    } else {
      s.tolerance = Extended(magnitude + magnitude * Between(-8, 8) / Extended(std::int64_t{1} << 43));
    }
    const std::uint64_t word = absolute.Word();
    if (word != 0) s.band = Real::FromWord(word + static_cast<std::uint64_t>(Between(-2, 2) * 256));
  }

  std::mt19937_64 engine_;
};

std::string Describe(const Scan& s) {
  std::string text;
  for (const Real r : {s.window.xmin, s.window.xmax, s.window.ymin, s.window.ymax, s.focalProduct, s.hx, s.hy, s.band}) {
    text += std::to_string(r.ToExtended().ToDouble()) + " ";
  }
  return text + std::to_string(s.samples) + "x" + std::to_string(s.lines) + " tolerance " +
         std::to_string(s.tolerance.ToDouble());
}

// Every drawing call of one run as its trace line, then what ended it, if anything did.
template <class Run>
std::vector<std::string> Calls(const Run& run) {
  testing_support::CallRecorder recorder;
  std::string failure;
  try {
    run();
  } catch (const std::exception& error) {
    failure = std::string("failed: ") + error.what();
  }
  std::vector<std::string> lines;
  for (const worldwin::RecordedCall& call : recorder.calls) lines.push_back(worldwin::CallLine(call));
  if (!failure.empty()) lines.push_back(failure);
  return lines;
}

testing::AssertionResult SameCalls(const std::vector<std::string>& plain, const std::vector<std::string>& proven) {
  for (std::size_t i = 0; i < plain.size() && i < proven.size(); ++i) {
    if (plain[i] != proven[i]) {
      return testing::AssertionFailure() << "call " << i << ": plain " << plain[i] << ", proven " << proven[i];
    }
  }
  if (plain.size() != proven.size()) {
    return testing::AssertionFailure() << plain.size() << " calls plain, " << proven.size() << " proven";
  }
  return testing::AssertionSuccess();
}

class ShortcutProperty : public ::testing::Test {
 protected:
  ShortcutProperty()
      : seed_(Seed()),
        random_(seed_),
        trace_(__FILE__, __LINE__, "seed " + std::to_string(seed_) + " (CURVEPLOTS_PROPERTY_SEED to run it again)") {
    worldwin::SetWorldWindow(-5, 5, -5, 5);
  }

  testing_support::RecordedGraphics graphics_;
  const std::uint64_t seed_;
  Random random_;
  const testing::ScopedTrace trace_;
};

TEST_F(ShortcutProperty, ScansOfAnyWindowStepAndToleranceDrawAsThePlainLoop) {
  int drawn = 0;
  for (int i = 0; i < 600; ++i) {
    const Scan scan = random_.AnyScan();
    SCOPED_TRACE("scan " + std::to_string(i) + ": " + Describe(scan));
    const std::vector<std::string> plain = Calls([&] { testing_support::PlainScan(scan); });
    const std::vector<std::string> proven = Calls([&] { testing_support::ProvenScan(scan); });
    ASSERT_TRUE(SameCalls(plain, proven));
    drawn += plain.empty() ? 0 : 1;
  }
  EXPECT_GT(drawn, 100) << "too few scans drew anything to compare";
}

// A static bound an eighth of the derived one must be caught: scans near their samples, where
// the tolerance lies between f's double and its Real, draw otherwise. (The derived bound holds
// the worst case of every rounding at once, which no sample reaches: a quarter of it is caught
// in most runs of a few hundred scans, half of it in none of thousands, and neither is a bound
// one unit of its last place too small.)
TEST_F(ShortcutProperty, AStaticBoundAnEighthOfTheDerivedOneDrawsOtherwise) {
  if (!numeric::expression::kDoubleOperationsRound) GTEST_SKIP() << "doubles carry more precision: nothing is decided from them";
  const auto tooSmall = [](plots::StaticBound bound) {
    bound.relative /= 8;
    bound.absolute /= 8;
    return bound;
  };
  int differing = 0;
  for (int i = 0; i < 2000 && differing == 0; ++i) {
    const Scan scan = random_.ScanNearASample();
    const std::vector<std::string> plain = Calls([&] { testing_support::PlainScan(scan); });
    const std::vector<std::string> proven = Calls([&] { testing_support::ProvenScanWithStaticBound(scan, tooSmall); });
    differing += SameCalls(plain, proven) ? 0 : 1;
  }
  EXPECT_GT(differing, 0) << "no scan told the wrong static bound from the plain loop";
}

// The programs' own loops, on windows small enough for their fixed steps to cross quickly.
TEST_F(ShortcutProperty, EachProgramOnRandomWindowsDrawsAsItsPlainLoop) {
  for (const testing_support::ProgramTracings& program : testing_support::kProgramTracings) {
    const bool fixedCount = std::string(program.program->name) == "fociplot";  // 700 x 700 pairs whatever the window
    for (int i = 0; i < (fixedCount ? 2 : 20); ++i) {
      plots::WindowBounds w;
      random_.NearTheCurve(w.xmin, w.xmax);
      random_.NearTheCurve(w.ymin, w.ymax);
      SCOPED_TRACE(std::string(program.program->name) + " on " + Describe({w, 0, 0, 0, 0, 0, 0, 0}));
      const std::vector<std::string> plain = Calls([&] { program.plain(w); });
      const std::vector<std::string> proven = Calls([&] { program.proven(w); });
      ASSERT_TRUE(SameCalls(plain, proven));
    }
  }
}

}  // namespace
