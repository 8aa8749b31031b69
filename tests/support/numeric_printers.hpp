#pragma once

// How GoogleTest writes a Real or an Extended in a failure: the bits in hex and the
// approximate value. Found by argument-dependent lookup: a test that compares them includes it.

#include <iosfwd>

#include "numeric/real.hpp"

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

void PrintTo(const Real& r, std::ostream* out);
void PrintTo(const Extended& e, std::ostream* out);

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
