#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.hpp"

namespace platform {

// The screen shown smaller than its own size, width x height window pixels, as colour indices
// row by row: each window pixel stands for a block of screen pixels and shows a drawn one
// (not the background) where the block has one, so that no line, however thin, drops out.
std::vector<std::uint8_t> ReducedScreen(const Screen& screen, int width, int height);

}  // namespace platform
