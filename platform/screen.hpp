#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The graphics screen in memory: one colour index (0..15) a pixel, and the colour that index
// 0 shows as.
class Screen {
 public:
  Screen() = default;
  Screen(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Pixels off the screen are ignored.
  void Set(int x, int y, std::uint8_t colour);
  std::uint8_t At(int x, int y) const;
  // Row y (0 <= y < Height()), one colour index a pixel.
  std::span<const std::uint8_t> Row(int y) const {
    return {pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_), static_cast<std::size_t>(width_)};
  }
  void Fill(std::uint8_t colour);
  // A solid line one pixel wide, both end points included, clipped pixel by pixel.
  void Line(int x1, int y1, int x2, int y2, std::uint8_t colour);

  void SetBackground(std::uint8_t colour) { background_ = colour; }
  std::uint8_t Background() const { return background_; }
  // The colour a pixel shows, as 0xRRGGBB.
  std::uint32_t Rgb(int x, int y) const;
  // The colour an index shows, index 0 as the background.
  std::uint32_t Shown(std::uint8_t index) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::uint8_t background_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace platform
