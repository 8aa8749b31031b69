#include "plots/common/period_timing.hpp"

#include <cmath>

namespace plots {

namespace {

// Each coprocessor's clock and its cycles for an operation between registers, the middle of
// the data sheet's range (docs/pace.md has the ranges and what is left out). The 80287
// runs the 8087's microcode: the same counts at its own clock.
struct Coprocessor {
  double megahertz;
  double add;       // FADD, FSUB
  double multiply;  // FMUL at full precision
  double compare;   // FCOM
  double magnitude; // FABS
};

constexpr std::array<Coprocessor, platform::kPeriodPcs> kCoprocessors{{
    {4.77, 85, 137.5, 45, 13.5},  // 8087 beside a 4.77 MHz 8088
    {8, 85, 137.5, 45, 13.5},     // 80287 beside an 8 MHz 80286
    {33, 28.5, 51.5, 24, 22},     // 80387 beside a 33 MHz 80386
}};

}  // namespace

std::array<std::chrono::milliseconds, platform::kPeriodPcs> TimesOnPeriodPcs(const Workload& workload) {
  const Operations total = workload.Total();
  std::array<std::chrono::milliseconds, platform::kPeriodPcs> times{};
  for (std::size_t pc = 0; pc < times.size(); ++pc) {
    const Coprocessor& chip = kCoprocessors[pc];
    const double cycles = chip.add * static_cast<double>(total.additions) +
                          chip.multiply * static_cast<double>(total.multiplications) +
                          chip.compare * static_cast<double>(total.comparisons) +
                          chip.magnitude * static_cast<double>(total.magnitudes);
    times[pc] = std::chrono::milliseconds(std::llround(cycles / (chip.megahertz * 1000)));
  }
  return times;
}

}  // namespace plots
