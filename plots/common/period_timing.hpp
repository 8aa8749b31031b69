#pragma once

// How long a program's drawing took on the PCs of its day, estimated from the floating-point
// operations its plain loops perform and the coprocessors' cycle counts (period_timing.cpp,
// docs/pace.md): the times of BGI_PACE=xt, at and 386.

#include <array>
#include <chrono>
#include <cstdint>

#include "numeric/real.hpp"
#include "platform/pace.hpp"

namespace plots {

struct Operations {
  std::uint64_t additions = 0;  // and subtractions
  std::uint64_t multiplications = 0;
  std::uint64_t comparisons = 0;
  std::uint64_t magnitudes = 0;  // absolute values

  friend constexpr Operations operator+(const Operations& a, const Operations& b) {
    return {a.additions + b.additions, a.multiplications + b.multiplications, a.comparisons + b.comparisons,
            a.magnitudes + b.magnitudes};
  }
  friend constexpr Operations operator*(std::uint64_t n, const Operations& a) {
    return {n * a.additions, n * a.multiplications, n * a.comparisons, n * a.magnitudes};
  }
  friend constexpr bool operator==(const Operations&, const Operations&) = default;
};

// A number that is only the count of the operations that made it: a curve evaluated over it
// tells how many of each one evaluation performs, as written.
class CountedOperations {
 public:
  constexpr CountedOperations(int /*constant*/) {}  // NOLINT: a literal in the formula
  CountedOperations(numeric::Real /*variable*/) {}  // NOLINT: a variable of the program

  constexpr const Operations& Count() const { return count_; }

  friend constexpr CountedOperations operator+(const CountedOperations& a, const CountedOperations& b) {
    return Joined(a, b, {.additions = 1});
  }
  friend constexpr CountedOperations operator-(const CountedOperations& a, const CountedOperations& b) {
    return Joined(a, b, {.additions = 1});
  }
  friend constexpr CountedOperations operator*(const CountedOperations& a, const CountedOperations& b) {
    return Joined(a, b, {.multiplications = 1});
  }

 private:
  constexpr explicit CountedOperations(const Operations& count) : count_(count) {}
  static constexpr CountedOperations Joined(const CountedOperations& a, const CountedOperations& b, const Operations& own) {
    return CountedOperations(a.count_ + b.count_ + own);
  }
  Operations count_;
};

// The operations of one evaluation of the curve `f`.
template <class F>
Operations OperationsOf(F f) {
  return f(CountedOperations(0), CountedOperations(0)).Count();
}

// The tests of f's value: bandplot's band > |f|, and the scans' class of a sample (SignOf).
inline constexpr Operations kBandTest{.comparisons = 1, .magnitudes = 1};
inline constexpr Operations kSignClass{.comparisons = 2, .magnitudes = 1};

// What a program's plain loops do, all told.
struct Workload {
  std::uint64_t steps;               // samples stepped to: each a position's addition and the loop's test
  std::uint64_t evaluationsPerStep;  // of f: 1 at a grid point, 2 for a pair of samples
  Operations evaluation;             // one evaluation of f and the test of its value
  std::uint32_t lines = 1;           // the rows and columns, each as many steps
  std::uint8_t passes = 1;           // 1: rows; 2: rows, then columns

  constexpr std::uint64_t Evaluations() const { return steps * evaluationsPerStep; }
  // Every operation counted, the loops' and the evaluations'.
  constexpr Operations Total() const {
    return steps * (Operations{.additions = 1, .comparisons = 1} + evaluationsPerStep * evaluation);
  }
};

// The workload's time on each PC, in the order of platform::PeriodPc.
std::array<std::chrono::milliseconds, platform::kPeriodPcs> TimesOnPeriodPcs(const Workload& workload);

}  // namespace plots
