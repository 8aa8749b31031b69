#pragma once

// The run-time error of storing an extended value that no Real holds.

#include "numeric/bits80.hpp"

namespace numeric {

// An extended value with no Real to hold it (an infinity, a NaN, or a magnitude beyond the
// largest Real) cannot be stored: that is a run-time error, never a silent value.
// gnu::leaf: it returns to its caller's file only by throwing, and calls nothing a caller's
// file defines (the nearest double and the standard library's strings and exceptions), so
// that a loop that may store such a value can still take its file's own variables as
// unchanged by the call.
[[noreturn, gnu::leaf]] void ThrowUnstorable(Bits80 v);

}  // namespace numeric
