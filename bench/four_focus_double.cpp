#include "bench/four_focus_grid.hpp"

namespace {

void FourFocusDouble(benchmark::State& state) {
  bench::FourFocusSamples<double>(state, -5.0, 10.0 / 700, 63.99,
                                  [](double x, double y, double k) { return fociplot::FourFocus(x, y, k); });
}

}  // namespace

BENCHMARK(FourFocusDouble)->Name("four_focus/double")->Unit(benchmark::kMillisecond);
