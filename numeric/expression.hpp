#pragma once

// The arithmetic over Real, Extended and integers. An operator does not compute: it builds a
// node that holds its operands by value (a Real as its double, an Extended as its engine
// value, an integer as itself), so that the store into a Real can evaluate the whole
// expression twice over if it must: fast in double with an error bound, and exactly in
// extended. A node lives in an Intermediate, which the operators and the stores accept only
// as a temporary, so `auto t = x - 2;` cannot carry extended precision on unnoticed.

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>

#include "numeric/bounded_double.hpp"
#include "numeric/extended.hpp"
#include "numeric/real_type.hpp"

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

namespace expression {

// Every node evaluates exactly in extended (Exact) and, where kFilterable, in double with its
// error bound (Approximate, in the one error-bounded arithmetic of bounded_double.hpp).
// Leaves. kExact: the double value is the exact value. kExactInDouble: the same for a whole
// subexpression, so that comparing it in double is exact.
struct RealLeaf {
  double value;
  static constexpr bool kExact = true;
  static constexpr bool kExactInDouble = true;
  static constexpr bool kFilterable = true;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return ActiveEngine::FromRealDouble(value); }
  [[gnu::always_inline]] constexpr BoundedDouble Approximate() const { return BoundedLeaf(value); }
};

template <ExactInteger I>
struct IntegerLeaf {
  I value;
  static constexpr bool kExact = std::numeric_limits<I>::digits <= 53;
  static constexpr bool kExactInDouble = kExact;
  static constexpr bool kFilterable = true;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return EngineFromInteger(value); }
  [[gnu::always_inline]] constexpr BoundedDouble Approximate() const {
    const auto d = static_cast<double>(value);
    return kExact ? BoundedLeaf(d) : BoundedRoundedLeaf(d);
  }
};

// An Extended beyond the range of double becomes an infinity, which no store passes.
struct ExtendedLeaf {
  EngineValue value;
  DoubleAndSide comparison;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = true;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return value; }
  [[gnu::always_inline]] BoundedDouble Approximate() const { return BoundedRoundedLeaf(ActiveEngine::NearestDouble(value)); }
};

struct Plus {
  static constexpr EngineValue Exact(EngineValue a, EngineValue b) { return ActiveEngine::Add(a, b); }
  static constexpr double Apply(double a, double b) { return a + b; }
};
struct Minus {
  static constexpr EngineValue Exact(EngineValue a, EngineValue b) { return ActiveEngine::Sub(a, b); }
  static constexpr double Apply(double a, double b) { return a - b; }
};

template <class Op, class L, class R>
struct Additive {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = L::kFilterable && R::kFilterable;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return Op::Exact(left.Exact(), right.Exact()); }
  [[gnu::always_inline]] BoundedDouble Approximate() const {
    return BoundedAdditive(left.Approximate(), right.Approximate(), [](double a, double b) { return Op::Apply(a, b); });
  }
};

template <class L, class R>
struct Product {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = L::kFilterable && R::kFilterable;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return ActiveEngine::Mul(left.Exact(), right.Exact()); }
  [[gnu::always_inline]] BoundedDouble Approximate() const { return BoundedProduct(left.Approximate(), right.Approximate()); }
};

// The programs divide only in rare paths: a quotient is always evaluated exactly.
template <class L, class R>
struct Quotient {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = false;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return ActiveEngine::Div(left.Exact(), right.Exact()); }
};

struct Negation {
  static constexpr EngineValue Exact(EngineValue a) { return ActiveEngine::Negate(a); }
  static constexpr double Apply(double a) { return -a; }
};
struct Magnitude {
  static constexpr EngineValue Exact(EngineValue a) { return ActiveEngine::Abs(a); }
  // A builtin: constexpr even where the C library's fabs is not.
  static constexpr double Apply(double a) { return __builtin_fabs(a); }
};

// -a and |a| are exact in both arithmetics.
template <class Op, class A>
struct Unary {
  A operand;
  static constexpr bool kExact = A::kExact;
  static constexpr bool kExactInDouble = A::kExactInDouble;
  static constexpr bool kFilterable = A::kFilterable;
  [[gnu::always_inline]] constexpr EngineValue Exact() const { return Op::Exact(operand.Exact()); }
  [[gnu::always_inline]] BoundedDouble Approximate() const {
    return BoundedExact(operand.Approximate(), [](double a) { return Op::Apply(a); });
  }
};

}  // namespace expression

template <class Node>
class [[nodiscard]] Intermediate {
 public:
  explicit constexpr Intermediate(Node node) : node_(node) {}
  constexpr Node TakeNode() && { return node_; }
  constexpr EngineValue Exact() && { return node_.Exact(); }

 private:
  Node node_;
};

namespace expression {

template <class T>
struct IsIntermediateType : std::false_type {};
template <class Node>
struct IsIntermediateType<Intermediate<Node>> : std::true_type {};

// An Intermediate only as a temporary: T is deduced as a reference for a named one.
template <class T>
concept Operand = std::same_as<std::remove_cvref_t<T>, Real> || std::same_as<std::remove_cvref_t<T>, Extended> ||
                  IsIntermediateType<T>::value || ExactInteger<std::remove_cvref_t<T>>;

template <class A, class B>
concept OperandPair = Operand<A> && Operand<B> &&
                      !(ExactInteger<std::remove_cvref_t<A>> && ExactInteger<std::remove_cvref_t<B>>);

template <class A>
concept SingleOperand = Operand<A> && !ExactInteger<std::remove_cvref_t<A>>;

constexpr RealLeaf ToNode(const Real& r) { return {r.ExactDouble()}; }
constexpr ExtendedLeaf ToNode(const Extended& e) { return {e.Engine(), e.ComparisonDouble()}; }
template <class Node>
constexpr Node ToNode(Intermediate<Node>&& i) {
  return std::move(i).TakeNode();
}
template <ExactInteger I>
constexpr IntegerLeaf<I> ToNode(I i) {
  return {i};
}

template <class T>
using NodeOf = decltype(ToNode(std::declval<T>()));

// The node of an operation on the given operands, in an Intermediate.
template <template <class, class> class Node, class A, class B>
constexpr auto Combine(A&& a, B&& b) {
  using Combined = Node<NodeOf<A>, NodeOf<B>>;
  return Intermediate<Combined>(Combined{ToNode(std::forward<A>(a)), ToNode(std::forward<B>(b))});
}
template <template <class> class Node, class A>
constexpr auto Combine(A&& a) {
  using Combined = Node<NodeOf<A>>;
  return Intermediate<Combined>(Combined{ToNode(std::forward<A>(a))});
}

template <class L, class R>
using Sum = Additive<Plus, L, R>;
template <class L, class R>
using Difference = Additive<Minus, L, R>;
template <class A>
using Negated = Unary<Negation, A>;
template <class A>
using Absolute = Unary<Magnitude, A>;

// An Extended against a double d that a Real or a 32-bit integer takes: no such double lies
// strictly between the Extended and the double t beside it, so where d differs from t they
// compare as t and d do, and where d is t the side decides. A NaN's t is a NaN: unordered.
[[gnu::always_inline]] constexpr std::partial_ordering CompareWithComparisonDouble(DoubleAndSide e, double d) {
  return e.value != d ? e.value <=> d : e.side <=> 0;
}

// Exact either way: in double when both sides are exactly doubles (or one is an Extended),
// else in extended.
template <class L, class R>
[[gnu::always_inline]] constexpr std::partial_ordering Compare(const L& l, const R& r) {
  if constexpr (L::kExactInDouble && R::kExactInDouble) {
    return l.Approximate().value <=> r.Approximate().value;
  } else if constexpr (std::same_as<L, ExtendedLeaf> && R::kExactInDouble) {
    return CompareWithComparisonDouble(l.comparison, r.Approximate().value);
  } else if constexpr (L::kExactInDouble && std::same_as<R, ExtendedLeaf>) {
    return 0 <=> CompareWithComparisonDouble(r.comparison, l.Approximate().value);
  } else {
    return ActiveEngine::Compare(l.Exact(), r.Exact());
  }
}

}  // namespace expression

// Arithmetic: operands are Reals, Extendeds, integers, or results of other operations taken
// straight from the expression that made them (an Intermediate held in a variable is refused).

template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator+(A&& a, B&& b) {
  return expression::Combine<expression::Sum>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator-(A&& a, B&& b) {
  return expression::Combine<expression::Difference>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator*(A&& a, B&& b) {
  return expression::Combine<expression::Product>(std::forward<A>(a), std::forward<B>(b));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator/(A&& a, B&& b) {
  return expression::Combine<expression::Quotient>(std::forward<A>(a), std::forward<B>(b));
}
template <class A>
  requires expression::SingleOperand<A>
constexpr auto operator-(A&& a) {
  return expression::Combine<expression::Negated>(std::forward<A>(a));
}
template <class A>
  requires expression::SingleOperand<A>
constexpr auto Abs(A&& a) {
  return expression::Combine<expression::Absolute>(std::forward<A>(a));
}

// Exact comparisons; a NaN compares unordered.
template <class A, class B>
  requires expression::OperandPair<A, B>
[[gnu::always_inline]] constexpr std::partial_ordering operator<=>(A&& a, B&& b) {
  return expression::Compare(expression::ToNode(std::forward<A>(a)), expression::ToNode(std::forward<B>(b)));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
[[gnu::always_inline]] constexpr bool operator==(A&& a, B&& b) {
  return expression::Compare(expression::ToNode(std::forward<A>(a)), expression::ToNode(std::forward<B>(b))) ==
         std::partial_ordering::equivalent;
}

// int(v): truncation toward zero to a 32-bit integer. A value without one (NaN, infinity,
// beyond the 32-bit range) gives the most negative 32-bit integer.
template <class A>
  requires expression::SingleOperand<A>
constexpr std::int32_t Trunc(A&& a) {
  return ActiveEngine::TruncToInt32(expression::ToNode(std::forward<A>(a)).Exact());
}

}  // namespace NUMERIC_ARITHMETIC_NAMESPACE
}  // namespace numeric
