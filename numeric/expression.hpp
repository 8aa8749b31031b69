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

#include "numeric/extended.hpp"
#include "numeric/real_type.hpp"

namespace numeric {
inline namespace NUMERIC_ARITHMETIC_NAMESPACE {

namespace expression {

// A subexpression evaluated in double, with a bound on both errors against its exact real
// value X: |value - X| <= bound, and |x - X| <= bound for the extended evaluation x.
struct Approximation {
  double value;
  double bound;
};

// A rounding to nearest errs by at most u|result| (u = 2^-53 for a double, v = 2^-64 for
// the extended format), since half a unit of the result's binade is at most u|result|.
inline constexpr double kDoubleUnit = 0x1p-53;
inline constexpr double kExtendedUnit = 0x1p-64;
inline constexpr double kBothUnits = kDoubleUnit + kExtendedUnit;
// Below the normal range a double product errs by up to half the smallest subnormal more.
inline constexpr double kDoubleUnderflow = 0x1p-1074;

// How the store reads a Real's double and makes a Real of a proven one.
struct Access {
  static constexpr double Value(const Real& r) { return r.value_; }
  static constexpr Real FromValue(double v) { return Real(v); }
};

// Leaves. kExact: the double value is the exact value (bound 0, known when compiling).
// kExactInDouble: the same for the whole subexpression, so comparing it in double is exact.
struct RealLeaf {
  double value;
  static constexpr bool kExact = true;
  static constexpr bool kExactInDouble = true;
  static constexpr bool kFilterable = true;
  static constexpr int kNodes = 1;
  constexpr EngineValue Exact() const { return ActiveEngine::FromRealDouble(value); }
  constexpr Approximation Approximate() const { return {value, 0}; }
};

template <ExactInteger I>
struct IntegerLeaf {
  I value;
  static constexpr bool kExact = std::numeric_limits<I>::digits <= 53;
  static constexpr bool kExactInDouble = kExact;
  static constexpr bool kFilterable = true;
  static constexpr int kNodes = 1;
  constexpr EngineValue Exact() const { return EngineFromInteger(value); }
  constexpr Approximation Approximate() const {
    const auto d = static_cast<double>(value);
    return {d, kExact ? 0.0 : kDoubleUnit * std::fabs(d)};
  }
};

// The extended evaluation uses the value itself; the double errs by its rounding, u|d| in
// the normal range, at most the smallest subnormal below it (an infinity where it overflows,
// which no filter passes).
struct ExtendedLeaf {
  EngineValue value;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = true;
  static constexpr int kNodes = 1;
  constexpr EngineValue Exact() const { return value; }
  Approximation Approximate() const {
    const double d = ActiveEngine::NearestDouble(value);
    return {d, kDoubleUnit * std::fabs(d) + 2 * kDoubleUnderflow};
  }
};

struct Plus {
  static constexpr EngineValue Exact(EngineValue a, EngineValue b) { return ActiveEngine::Add(a, b); }
  static constexpr double Apply(double a, double b) { return a + b; }
};
struct Minus {
  static constexpr EngineValue Exact(EngineValue a, EngineValue b) { return ActiveEngine::Sub(a, b); }
  static constexpr double Apply(double a, double b) { return a - b; }
};

// a +- b with operands A, B known to within ea, eb. The double result s = fl53(a + b) errs
// by at most ea + eb + u|s|. The extended one errs by at most ea + eb + v|xa + xb|, and
// |xa + xb| <= |s| + 2(ea + eb + u|s|), so by at most (ea + eb + v|s|)(1 + 3v): the bound
// ea + eb + (u + v)|s| covers both up to a factor 1 + 3v, which the store's inflation covers.
// It is absolute: under cancellation |s| is small and the operands' errors dominate.
template <class Op, class L, class R>
struct Additive {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = L::kFilterable && R::kFilterable;
  static constexpr int kNodes = L::kNodes + R::kNodes + 1;
  constexpr EngineValue Exact() const { return Op::Exact(left.Exact(), right.Exact()); }
  Approximation Approximate() const {
    const Approximation a = left.Approximate();
    const Approximation b = right.Approximate();
    const double s = Op::Apply(a.value, b.value);
    double bound = kBothUnits * std::fabs(s);
    if constexpr (!L::kExact) bound += a.bound;
    if constexpr (!R::kExact) bound += b.bound;
    return {s, bound};
  }
};

// a * b: with a = A + alpha, b = B + beta (|alpha| <= ea, |beta| <= eb),
// ab - AB = a beta + b alpha - alpha beta, so the double product p = fl53(ab) errs by at most
// |a|eb + |b|ea + ea eb + u|p| + 2^-1074 (the last below the normal range). For the
// extended operands, |A| <= |a| + ea gives |a|eb + |b|ea + 3 ea eb, and the rounding
// v|xa xb| <= v(|p| + 2 bound): the bound below covers both up to a factor 1 + 2v.
template <class L, class R>
struct Product {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = L::kFilterable && R::kFilterable;
  static constexpr int kNodes = L::kNodes + R::kNodes + 1;
  constexpr EngineValue Exact() const { return ActiveEngine::Mul(left.Exact(), right.Exact()); }
  Approximation Approximate() const {
    const Approximation a = left.Approximate();
    const Approximation b = right.Approximate();
    const double p = a.value * b.value;
    double bound = kBothUnits * std::fabs(p) + kDoubleUnderflow;
    if constexpr (!R::kExact) bound += std::fabs(a.value) * b.bound;
    if constexpr (!L::kExact) bound += std::fabs(b.value) * a.bound;
    if constexpr (!L::kExact && !R::kExact) bound += 3 * a.bound * b.bound;
    return {p, bound};
  }
};

// The programs divide only in rare paths: a quotient is always evaluated exactly.
template <class L, class R>
struct Quotient {
  L left;
  R right;
  static constexpr bool kExact = false;
  static constexpr bool kExactInDouble = false;
  static constexpr bool kFilterable = false;
  static constexpr int kNodes = L::kNodes + R::kNodes + 1;
  constexpr EngineValue Exact() const { return ActiveEngine::Div(left.Exact(), right.Exact()); }
};

struct Negation {
  static constexpr EngineValue Exact(EngineValue a) { return ActiveEngine::Negate(a); }
  static constexpr double Apply(double a) { return -a; }
};
struct Magnitude {
  static constexpr EngineValue Exact(EngineValue a) { return ActiveEngine::Abs(a); }
  static constexpr double Apply(double a) { return std::fabs(a); }
};

// -a and |a| are exact in both arithmetics, and ||a| - |A|| <= |a - A|: the bound carries over.
template <class Op, class A>
struct Unary {
  A operand;
  static constexpr bool kExact = A::kExact;
  static constexpr bool kExactInDouble = A::kExactInDouble;
  static constexpr bool kFilterable = A::kFilterable;
  static constexpr int kNodes = A::kNodes + 1;
  constexpr EngineValue Exact() const { return Op::Exact(operand.Exact()); }
  Approximation Approximate() const {
    const Approximation a = operand.Approximate();
    return {Op::Apply(a.value), a.bound};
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

constexpr RealLeaf ToNode(const Real& r) { return {Access::Value(r)}; }
constexpr ExtendedLeaf ToNode(const Extended& e) { return {e.Engine()}; }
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

template <class Node, class... Parts>
constexpr Intermediate<Node> Make(Parts&&... parts) {
  return Intermediate<Node>(Node{std::forward<Parts>(parts)...});
}

// Exact either way: in double when both sides are exactly doubles, else in extended.
template <class L, class R>
constexpr std::partial_ordering Compare(const L& l, const R& r) {
  if constexpr (L::kExactInDouble && R::kExactInDouble) {
    return l.Approximate().value <=> r.Approximate().value;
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
  using namespace expression;
  return Make<Additive<Plus, NodeOf<A>, NodeOf<B>>>(ToNode(std::forward<A>(a)), ToNode(std::forward<B>(b)));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator-(A&& a, B&& b) {
  using namespace expression;
  return Make<Additive<Minus, NodeOf<A>, NodeOf<B>>>(ToNode(std::forward<A>(a)), ToNode(std::forward<B>(b)));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator*(A&& a, B&& b) {
  using namespace expression;
  return Make<Product<NodeOf<A>, NodeOf<B>>>(ToNode(std::forward<A>(a)), ToNode(std::forward<B>(b)));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr auto operator/(A&& a, B&& b) {
  using namespace expression;
  return Make<Quotient<NodeOf<A>, NodeOf<B>>>(ToNode(std::forward<A>(a)), ToNode(std::forward<B>(b)));
}
template <class A>
  requires expression::SingleOperand<A>
constexpr auto operator-(A&& a) {
  using namespace expression;
  return Make<Unary<Negation, NodeOf<A>>>(ToNode(std::forward<A>(a)));
}
template <class A>
  requires expression::SingleOperand<A>
constexpr auto Abs(A&& a) {
  using namespace expression;
  return Make<Unary<Magnitude, NodeOf<A>>>(ToNode(std::forward<A>(a)));
}

// Exact comparisons; a NaN compares unordered.
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr std::partial_ordering operator<=>(A&& a, B&& b) {
  return expression::Compare(expression::ToNode(std::forward<A>(a)), expression::ToNode(std::forward<B>(b)));
}
template <class A, class B>
  requires expression::OperandPair<A, B>
constexpr bool operator==(A&& a, B&& b) {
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
