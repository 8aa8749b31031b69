#include "bench/four_focus_grid.hpp"

namespace {

void FourFocusDouble(benchmark::State& state) { bench::FourFocusGrid<double>(state, -5.0, 0.1, 63.99); }

}  // namespace

BENCHMARK(FourFocusDouble)->Name("four_focus/double");
