#pragma once

// The 80-bit extended format's memory form, and its fields.

#include <cstdint>

#include "numeric/formats.hpp"

namespace numeric {

// The 80-bit extended format as it lies in memory (see ExtendedFormat).
struct Bits80 {
  std::uint64_t sig = 0;
  std::uint16_t signExp = 0;

  friend constexpr bool operator==(const Bits80&, const Bits80&) = default;
};

constexpr bool SignBit(Bits80 b) { return (b.signExp & ExtendedFormat::kSignMask) != 0; }
constexpr int ExponentOf(Bits80 b) { return static_cast<int>(b.signExp & ExtendedFormat::kExponentMask); }
constexpr Bits80 MakeBits80(bool sign, int exp, std::uint64_t sig) {
  return {sig, static_cast<std::uint16_t>((sign ? ExtendedFormat::kSignMask : 0U) | (static_cast<unsigned>(exp) & ExtendedFormat::kExponentMask))};
}

}  // namespace numeric
