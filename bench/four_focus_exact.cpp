// Built once for each arithmetic path; the inline namespace of the numeric types keeps the two
// builds apart in one program.
#include "bench/four_focus_grid.hpp"
#include "numeric/real.hpp"

namespace {

using namespace numeric::literals;

// A call, as the programs make it where they need the Real (their scans inline the function
// for its enclosure only): inlined into this loop with its exact fallbacks, it runs slower.
[[gnu::noinline]] numeric::Real FourFocusCall(numeric::Real px, numeric::Real py, numeric::Real k) {
  return fociplot::FourFocus(px, py, k);
}

void FourFocusExact(benchmark::State& state) {
  const numeric::Real step = numeric::Real(10) / 700;
  bench::FourFocusSamples<numeric::Real>(state, -5, step, 63.99_ext, FourFocusCall);
}

}  // namespace

BENCHMARK(FourFocusExact)->Name(std::string("four_focus/") + numeric::ArithmeticName())->Unit(benchmark::kMillisecond);
