// The ways to get the arithmetic wrong that the types refuse at compile time.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "numeric/real.hpp"
#include "tests/support/numeric_printers.hpp"

namespace {

using numeric::Extended;
using numeric::Real;

// What `x - 2` is: a node of the expression, not yet a number.
using Intermediate = decltype(std::declval<const Real&>() - 2);

template <class A, class B>
concept Multipliable = requires(A&& a, B&& b) { std::forward<A>(a) * std::forward<B>(b); };

// A hidden double would round on its own terms.
static_assert(!std::is_constructible_v<Real, double>);
static_assert(!std::is_constructible_v<Extended, float>);
static_assert(!Multipliable<const Real&, double>);
static_assert(!Multipliable<const Extended&, long double>);
static_assert(!std::is_convertible_v<Real, double>);
static_assert(!std::is_convertible_v<Extended, double>);

// `auto t = x - 2;` makes an Intermediate variable; it cannot take part in later arithmetic
// or be stored, so extended precision never leaks past its statement unnoticed.
static_assert(!Multipliable<Intermediate&, const Real&>);
static_assert(!Multipliable<const Real&, Intermediate&>);
static_assert(!std::is_convertible_v<Intermediate&, Real>);
static_assert(!std::is_convertible_v<Intermediate&, Extended>);

static_assert(!std::is_convertible_v<const Intermediate&, Real>);
static_assert(!Multipliable<const Intermediate&, int>);
template <class A>
concept Truncatable = requires(A&& a) { numeric::Trunc(std::forward<A>(a)); };
static_assert(!Truncatable<Intermediate&>);
static_assert(Truncatable<Intermediate>);
// A double deep inside an expression is refused as well as at its top.
static_assert(!Multipliable<Intermediate, double>);
static_assert(!Multipliable<decltype(std::declval<const Real&>() * std::declval<const Real&>()), float>);

// What is allowed: temporaries, named Reals and deliberately named Extendeds.
static_assert(Multipliable<Intermediate, const Real&>);
static_assert(Multipliable<const Extended&, const Real&>);
static_assert(Multipliable<const Real&, int>);
static_assert(std::is_convertible_v<Intermediate, Real>);
static_assert(std::is_convertible_v<Intermediate, Extended>);

// An expression holds its operands' values, not references to them: storing it into one of
// its own operands reads that operand's old value.
TEST(ArithmeticDesign, AnExpressionHoldsItsOperandsValues) {
  Real x = 3;
  x = x * x - x;
  EXPECT_TRUE(x == 6);
}

}  // namespace
