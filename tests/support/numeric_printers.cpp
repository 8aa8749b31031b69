#include "tests/support/numeric_printers.hpp"

#include <cstdio>
#include <ostream>

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

void PrintTo(const Real& r, std::ostream* out) {
  char word[16];
  std::snprintf(word, sizeof word, "%012llX", static_cast<unsigned long long>(r.Word()));
  *out << "Real " << word << " (" << r.ToExtended().ToDouble() << ")";
}

void PrintTo(const Extended& e, std::ostream* out) {
  const Bits80 b = e.Bits();
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016llX", b.signExp, static_cast<unsigned long long>(b.sig));
  *out << "Extended " << text << " (" << e.ToDouble() << ")";
}

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
