#include "plots/common/scan_line.hpp"

namespace plots {

SampleClassCounters sampleClasses;

void LinePositions::Add(Real t) {
  positions_.push_back(t);
  if (numeric::Abs(t) > numeric::Abs(largest_)) largest_ = t;
}

LinePositions LinePositions::Counted(Real min, Real step, std::int16_t count) {
  LinePositions along;
  along.Add(min);
  along.Add(min + step);
  for (std::int16_t i = 0; i < count; ++i) along.Add(along.positions_.back() + step);
  return along;
}

LinePositions LinePositions::Stepped(Real min, Real max, Real step) {
  LinePositions along;
  along.Add(min);
  along.Add(min + step);
  while (max > along.positions_.back()) along.Add(along.positions_.back() + step);
  return along;
}

}  // namespace plots
