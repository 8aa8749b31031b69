#pragma once

// What an engine of the extended arithmetic provides, listed once: NUMERIC_ENGINE_OPERATIONS
// calls X(name, type) for each operation, `Value` standing for the engine's 80-bit value. Each
// engine is a struct made from the list, taking the functions of those names from its own
// namespace, and checked against it (Engine). Engine values stay inside the numeric layer: the
// rest of the code sees Real, Extended and the 80-bit bits.

#include <compare>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "numeric/bits80.hpp"
#include "numeric/conversions.hpp"

// clang-format off
#define NUMERIC_ENGINE_OPERATIONS(X)                                                               \
  X(FromInt64, Value(std::int64_t))                      /* integers, exactly */                  \
  X(FromUint64, Value(bool sign, std::uint64_t magnitude))                                        \
  X(FromRealDouble, Value(double))                       /* a Real held in a double, exactly */   \
  X(NearestDouble, double(Value))                        /* to the nearest double, a tie to even */ \
  X(ComparisonDouble, DoubleAndSide(Value))             /* a double next to v, and v's side */    \
  X(FromRealWord, Value(std::uint64_t word))             /* a Real's 48-bit word, exactly */      \
  X(ToRealWord, std::optional<std::uint64_t>(Value))     /* the store: 40 bits, ties away; */     \
                                                         /* nothing where no Real fits */         \
  X(FromBits, Value(Bits80))                             /* the 80-bit memory form */             \
  X(ToBits, Bits80(Value))                                                                        \
  X(Add, Value(Value, Value))                            /* 64-bit significand, to nearest even */ \
  X(Sub, Value(Value, Value))                                                                     \
  X(Mul, Value(Value, Value))                                                                     \
  X(Div, Value(Value, Value))                                                                     \
  X(Negate, Value(Value))                                /* exact */                              \
  X(Abs, Value(Value))                                                                            \
  X(Compare, std::partial_ordering(Value, Value))        /* exact order, a NaN unordered */       \
  X(TruncToInt32, std::int32_t(Value))                   /* int(v) */
// clang-format on

namespace numeric {

// The type each operation has in an engine whose value is Value.
template <class Value>
struct EngineOperationTypes {
#define NUMERIC_ENGINE_OPERATION_TYPE(name, type) using name = type;
  NUMERIC_ENGINE_OPERATIONS(NUMERIC_ENGINE_OPERATION_TYPE)
#undef NUMERIC_ENGINE_OPERATION_TYPE
};

#define NUMERIC_ENGINE_HAS_OPERATION(name, type) \
  std::is_same_v<std::remove_cvref_t<decltype(E::name)>, typename EngineOperationTypes<typename E::Value>::name>&&
template <class E>
concept Engine = NUMERIC_ENGINE_OPERATIONS(NUMERIC_ENGINE_HAS_OPERATION) true;
#undef NUMERIC_ENGINE_HAS_OPERATION

}  // namespace numeric
