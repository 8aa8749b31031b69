#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/screen.hpp"

namespace platform {

// The screen as a window's pixels where a window pixel is not simply one screen pixel's
// colour, the same for every window device.

// The screen shown smaller than its own size, width x height window pixels, as colour indices
// row by row: each window pixel stands for a block of screen pixels and shows a drawn one
// (not the background) where the block has one, so that no line, however thin, drops out.
std::vector<std::uint8_t> ReducedScreen(const Screen& screen, int width, int height);

// The screen shown at least its own size, width x height window pixels, as 0xFFRRGGBB row by
// row: as if enlarged by the next whole number and smoothly reduced, each window pixel the
// mix of the screen pixels it covers, each weighed by how much of it it covers. Every screen
// row and column so shows at the same weight, and where it covers two window rows or more, with
// one of its own colour.
std::vector<std::uint32_t> SmoothScreen(const Screen& screen, int width, int height);

// What window pixel `i` of `count` covers of `screenCount` screen pixels: take(screenPixel,
// share) for each, the shares adding up to `screenCount`. Screen pixel p covers window pixels
// [p * count / screenCount, (p + 1) * count / screenCount).
template <class Take>
void Shares(int i, int count, int screenCount, const Take& take) {
  const long long first = static_cast<long long>(i) * screenCount;  // in 1/count of a screen pixel
  const long long end = first + screenCount;
  for (long long p = first / count; p * count < end && p < screenCount; ++p) {
    const long long share = std::min(end, (p + 1) * count) - std::max(first, p * count);
    if (share > 0) take(static_cast<int>(p), static_cast<int>(share));
  }
}

}  // namespace platform
