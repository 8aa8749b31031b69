#include "bench/double_loops.hpp"

#include <cmath>

#include "plots/fociplot/curve.hpp"

namespace bench {

namespace {

// Where each interpolated point would go, so that computing it is not optimised away.
volatile double plottedAt = 0;

int SignOf(double v, double tolerance) {
  if (tolerance > std::fabs(v)) return 0;
  return v > 0 ? 1 : -1;
}

// The crossing rule, counting instead of plotting; the point is computed all the same.
long Crossing(double ta, double fa, double tb, double fb, double tolerance) {
  const int sa = SignOf(fa, tolerance);
  const int sb = SignOf(fb, tolerance);
  double t = 0;
  if (sa * sb == -1) t = (ta * fb - tb * fa) / (fb - fa);
  if (sa == 0 && sb == 0) t = (ta + tb) / 2;
  if (sa == 0 && sb != 0) t = ta;
  if (sa != 0 && sb == 0) t = tb;
  plottedAt = t;
  return sa * sb == 1 ? 0 : 1;
}

double Quartic(double first, double second) { return first * first * first * first + second * second * second * second - 50; }

}  // namespace

long BandInDouble() {
  long plotted = 0;
  const double band = 3;
  const double hx = 0.04;
  const double hy = 0.04;
  for (double y = -5; 5 > y; y = y + hy) {
    for (double x = -5; 5 > x; x = x + hx) {
      const double fxy = x * x * x * x + y * y * y * y - 50;
      if (band > std::fabs(fxy)) ++plotted;
    }
  }
  return plotted;
}

long ScanInDouble() {
  long plotted = 0;
  const double h = 0.04;
  for (int pass = 0; pass < 2; ++pass) {
    for (double fixed = -5; 5 > fixed; fixed = fixed + h) {
      double fb = pass == 0 ? Quartic(-5, fixed) : Quartic(fixed, -5);
      for (double ta = -5, tb = ta + h; 5 > tb; ta = tb, tb = ta + h) {
        const double fa = fb;
        fb = pass == 0 ? Quartic(tb, fixed) : Quartic(fixed, tb);
        plotted += Crossing(ta, fa, tb, fb, 0.01);
      }
    }
  }
  return plotted;
}

long FociInDouble() {
  long plotted = 0;
  const double h = 10.0 / 700;
  const double K = 63.99;
  for (int pass = 0; pass < 2; ++pass) {
    double fixed = -5;
    for (int r = 0; r < 700; ++r) {
      double ta = -5;
      double tb = -5 + h;
      double fb = pass == 0 ? fociplot::FourFocus(ta, fixed, K) : fociplot::FourFocus(fixed, ta, K);
      for (int c = 0; c < 700; ++c) {
        const double fa = fb;
        fb = pass == 0 ? fociplot::FourFocus(tb, fixed, K) : fociplot::FourFocus(fixed, tb, K);
        plotted += Crossing(ta, fa, tb, fb, 1e-6);
        ta = tb;
        tb = ta + h;
      }
      fixed = fixed + h;
    }
  }
  return plotted;
}

}  // namespace bench
