#pragma once

// The portable integer arithmetic as an engine (see extended.hpp).

#include "numeric/real_format.hpp"
#include "numeric/soft_extended.hpp"

namespace numeric {

struct SoftEngine {
  using Value = Bits80;
  static constexpr auto& FromInt64 = soft::FromInt64;
  static constexpr auto& FromUint64 = soft::FromUint64;
  static constexpr auto& FromRealDouble = RealDoubleToBits80;
  static double NearestDouble(Value v) { return numeric::NearestDouble(v); }
  static constexpr auto& Beside = BitsBeside;
  static constexpr auto& FromRealWord = soft::FromRealWord;
  static constexpr auto& ToRealWord = soft::ToRealWord;
  static constexpr auto& FromBits = soft::FromBits;
  static constexpr auto& ToBits = soft::ToBits;
  static constexpr auto& Add = soft::Add;
  static constexpr auto& Sub = soft::Sub;
  static constexpr auto& Mul = soft::Mul;
  static constexpr auto& Div = soft::Div;
  static constexpr auto& Negate = soft::Negate;
  static constexpr auto& Abs = soft::Abs;
  static constexpr auto& Compare = soft::Compare;
  static constexpr auto& TruncToInt32 = soft::TruncToInt32;
};

}  // namespace numeric
