#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/shown_screen.hpp"
#include "platform/screen.hpp"

namespace platform {

// The screen as a window's pixels where a window pixel is not simply one screen pixel's
// colour, the same for every window device.

// The screen shown smaller than its own size, width x height window pixels, as colour indices
// row by row: each window pixel stands for a block of screen pixels and shows a drawn one
// (not the background) where the block has one, so that no line, however thin, drops out.
std::vector<std::uint8_t> ReducedScreen(const Screen& screen, int width, int height);

// The screen at a whole `scale` of pixels that are not square (shown.RowsWholeAt(scale) is
// false), as 0xFFRRGGBB row by row, scale * width wide and shown.RowsAt(scale) high: each
// window row the share-weighted mix of the screen rows it covers (ShownScreen::RowShares), each
// column `scale` window pixels wide.
std::vector<std::uint32_t> SharpScreen(const Screen& screen, const ShownScreen& shown, int scale);

}  // namespace platform
