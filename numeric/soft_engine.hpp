#pragma once

// The portable integer arithmetic as an engine (see engine.hpp).

#include "numeric/conversions.hpp"
#include "numeric/engine.hpp"
#include "numeric/soft_extended.hpp"

namespace numeric {

namespace soft {
constexpr Bits80 FromRealDouble(double d) { return RealDoubleToBits80(d); }
inline double NearestDouble(Bits80 v) { return numeric::NearestDouble(v); }
constexpr DoubleAndSide ComparisonDouble(Bits80 v) { return ComparisonDoubleOf(v); }
}  // namespace soft

struct SoftEngine {
  using Value = Bits80;
#define NUMERIC_SOFT_OPERATION(name, type) static constexpr auto& name = soft::name;
  NUMERIC_ENGINE_OPERATIONS(NUMERIC_SOFT_OPERATION)
#undef NUMERIC_SOFT_OPERATION
};
static_assert(Engine<SoftEngine>);

}  // namespace numeric
