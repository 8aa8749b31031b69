// The committed icons (docs/icons/) as a menu shows them: at 32 and 48 pixels the three
// programs are told apart by their shapes alone, not only by colour, and fociplot's four ovals
// stay apart.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/png_image.hpp"

namespace {

using testing_support::Image;

Image Icon(const std::string& program, int size) {
  return testing_support::ReadPng(std::string(CURVEPLOTS_SOURCE_DIR) + "/docs/icons/" + program + "-" + std::to_string(size) +
                                  ".png");
}

// A pixel is ink where it is dark enough to show as a line in greys.
bool Ink(std::uint32_t rgb) {
  const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  return 0.299 * r + 0.587 * g + 0.114 * b < 160;
}

bool Magenta(std::uint32_t rgb) {
  const int r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  return r > g + 40 && b > g + 40;
}

// How many separate pieces the pixels that `in` takes make, side by side or corner to corner.
template <class In>
int Pieces(const Image& image, In in) {
  std::vector<bool> seen(image.pixels.size());
  int pieces = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (seen[static_cast<std::size_t>(y * image.width + x)] || !in(image.At(x, y))) continue;
      ++pieces;
      std::vector<std::pair<int, int>> next{{x, y}};
      seen[static_cast<std::size_t>(y * image.width + x)] = true;
      while (!next.empty()) {
        const auto [px, py] = next.back();
        next.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = px + dx, ny = py + dy;
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
            const auto at = static_cast<std::size_t>(ny * image.width + nx);
            if (seen[at] || !in(image.At(nx, ny))) continue;
            seen[at] = true;
            next.emplace_back(nx, ny);
          }
        }
      }
    }
  }
  return pieces;
}

constexpr std::array kPrograms{"bandplot", "scanplot", "fociplot"};

TEST(Icons, TellTheProgramsApartInGreysAt32And48Pixels) {
  for (const int size : {32, 48}) {
    for (std::size_t a = 0; a < kPrograms.size(); ++a) {
      for (std::size_t b = a + 1; b < kPrograms.size(); ++b) {
        const Image first = Icon(kPrograms[a], size);
        const Image second = Icon(kPrograms[b], size);
        int differing = 0;
        for (std::size_t i = 0; i < first.pixels.size(); ++i) differing += Ink(first.pixels[i]) != Ink(second.pixels[i]) ? 1 : 0;
        EXPECT_GE(differing, size * size / 16) << kPrograms[a] << " and " << kPrograms[b] << " at " << size << " px";
      }
    }
  }
}

TEST(Icons, ShowBandplotsBandAsDotsAndFociplotsOvalsApart) {
  for (const int size : {32, 48}) {
    const Image band = Icon("bandplot", size);
    EXPECT_GE(Pieces(band, [](std::uint32_t rgb) { return (rgb & 0xff) > ((rgb >> 16) & 0xff) + 60; }), 16) << size << " px";
    EXPECT_EQ(Pieces(Icon("scanplot", size), Magenta), 1) << size << " px";
    EXPECT_EQ(Pieces(Icon("fociplot", size), Magenta), 4) << size << " px";
  }
}

}  // namespace
