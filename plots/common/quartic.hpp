#pragma once

// The quartic x^4 + y^4 - 50 that bandplot and scanplot trace, in any arithmetic: each fourth
// power formed left to right, the x term first.
namespace plots {

template <class Number>
[[gnu::always_inline]] inline Number Quartic(const Number& px, const Number& py) {
  return ((px * px) * px) * px + ((py * py) * py) * py - 50;
}

// The same as a curve a shortcut evaluates.
struct QuarticCurve {
  template <class Number>
  [[gnu::always_inline]] Number operator()(Number px, Number py) const {
    return Quartic(px, py);
  }
};

}  // namespace plots
