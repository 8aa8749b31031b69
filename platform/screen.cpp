#include "platform/screen.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace platform {

namespace {

// The standard 16 colours as 0xRRGGBB.
constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace

Screen::Screen(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0) {}

void Screen::Set(int x, int y, std::uint8_t colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = colour & 0x0F;
}

std::uint8_t Screen::At(int x, int y) const {
  return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Screen::Fill(std::uint8_t colour) { std::fill(pixels_.begin(), pixels_.end(), static_cast<std::uint8_t>(colour & 0x0F)); }

void Screen::Line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  // Bresenham: one pixel per step along the longer axis.
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int stepX = x1 < x2 ? 1 : -1;
  const int stepY = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (int x = x1, y = y1;;) {
    Set(x, y, colour);
    if (x == x2 && y == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

std::uint32_t Screen::Shown(std::uint8_t index) const { return kPalette[index == 0 ? background_ : index]; }

std::uint32_t Screen::Rgb(int x, int y) const { return Shown(At(x, y)); }

}  // namespace platform
