#pragma once

// A scan's running sums, remembered: every line of a scan steps through the same positions
// from the same start, so a sum stored on an earlier line is read back, and the loop does not
// wait for each store in turn. Nothing is proven here: each entry holds its operands' bits
// beside their stored sum, so that whatever entry is found for a and b holds a + b.

#include <cstddef>
#include <cstdint>

#include "numeric/real.hpp"

namespace plots {

using numeric::Real;

// A Real's bits: two Reals with the same bits are the same Real, and comparing them is one
// integer compare, which several such compares share as one branch.
[[gnu::always_inline]] inline std::uint64_t RealBits(Real r) { return numeric::BitCast<std::uint64_t>(r); }
inline constexpr std::uint64_t kNoRealBits = ~std::uint64_t{0};  // a NaN's

namespace stored_steps {
struct Entry {
  std::uint64_t from;
  std::uint64_t step;
  Real sum;
};
inline constexpr std::size_t kCapacity = 1024;
struct Memory {
  std::size_t count = 0;
  Entry entries[kCapacity + 1] = {{kNoRealBits, kNoRealBits, Real()}};
};
}  // namespace stored_steps

class StoredSteps {
 public:
  // a + b as stored: from memory where the entry at hand holds these operands.
  [[gnu::always_inline]] Real Next(Real a, Real b) {
    const Entry& entry = *next_;
    if (((RealBits(a) ^ entry.from) | (RealBits(b) ^ entry.step)) == 0) [[likely]] {
      ++next_;
      return entry.sum;
    }
    const Found found = Store(next_, a, b);
    next_ = found.next;
    return found.sum;
  }

 private:
  using Entry = stored_steps::Entry;
  struct Found {
    Real sum;
    const Entry* next;
  };
  // The sums in order: a start, then each next from the one before with the same step, ended
  // by an entry whose `from` no Real's bits match. One memory for the whole program, in static
  // storage (the programs trace on one thread): held in the shortcut, its stores could, for
  // all the compiler sees, change the members beside it, which the loop keeps in registers.
  // Whoever began the sequence it holds, every entry is a true sum.
  static constexpr std::size_t kCapacity = stored_steps::kCapacity;
  inline static stored_steps::Memory memory_;

  // The sum a + b that the memory did not have at `next`. One from the start begins the
  // sequence again; one from its last sum extends it while there is room; any other begins
  // another. Out of the loop's line, and given no address of the caller's, so that what the
  // loop keeps in registers stays there.
  [[gnu::noinline]] static Found Store(const Entry* next, Real a, Real b) {
    const Real sum = a + b;
    Entry* entries = memory_.entries;
    const bool sameStep = memory_.count > 0 && RealBits(b) == entries[0].step;
    if (sameStep && RealBits(a) == entries[0].from) return {entries[0].sum, entries + 1};
    const auto at = static_cast<std::size_t>(next - entries);
    if (sameStep && at == memory_.count && a == entries[at - 1].sum) {
      if (at == kCapacity) return {sum, next};
      entries[at] = {RealBits(a), RealBits(b), sum};
      entries[at + 1].from = kNoRealBits;
      memory_.count = at + 1;
      return {sum, entries + at + 1};
    }
    entries[0] = {RealBits(a), RealBits(b), sum};
    entries[1].from = kNoRealBits;
    memory_.count = 1;
    return {sum, entries + 1};
  }

  const Entry* next_ = memory_.entries;  // the entry of the next step's sum, if it is there
};

}  // namespace plots
