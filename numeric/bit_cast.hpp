#pragma once

// std::bit_cast, which not every standard library has yet (WebAssembly's).

namespace numeric {

template <class To, class From>
constexpr To BitCast(const From& from) {
  return __builtin_bit_cast(To, from);
}

}  // namespace numeric
