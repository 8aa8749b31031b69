// Built once for each arithmetic path; the inline namespace of the numeric types keeps the two
// builds apart in one program.
#include "bench/four_focus_grid.hpp"
#include "numeric/real.hpp"

namespace {

using namespace numeric::literals;

void FourFocusExact(benchmark::State& state) {
  bench::FourFocusGrid<numeric::Real>(state, -5, 0.1_ext, 63.99_ext);
}

}  // namespace

BENCHMARK(FourFocusExact)->Name(std::string("four_focus/") + numeric::ArithmeticName());
