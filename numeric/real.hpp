#pragma once

// The numeric layer's one header for its users: Real, Extended and the arithmetic over them.
// An expression such as
//     d1 = (x - 2) * (x - 2) + (y - 2) * (y - 2);
// is evaluated in extended precision and rounded once, when it is stored in the Real d1.

#include "numeric/decimal_literal.hpp"
#include "numeric/expression.hpp"
#include "numeric/extended.hpp"
#include "numeric/filtered_store.hpp"
#include "numeric/real_type.hpp"
