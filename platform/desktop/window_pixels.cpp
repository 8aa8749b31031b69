#include "platform/desktop/window_pixels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace platform {

std::vector<std::uint8_t> ReducedScreen(const Screen& screen, int width, int height) {
  // Window pixel i covers screen pixels [first(i), end(i)), at least one.
  const auto first = [](int i, int shownCount, int screenCount) {
    return static_cast<int>(static_cast<long long>(i) * screenCount / shownCount);
  };
  const auto end = [&first](int i, int shownCount, int screenCount) {
    return std::max(first(i, shownCount, screenCount) + 1, first(i + 1, shownCount, screenCount));
  };
  std::vector<std::uint8_t> shown(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  auto out = shown.begin();
  for (int row = 0; row < height; ++row) {
    const int top = first(row, height, screen.Height());
    const int bottom = end(row, height, screen.Height());
    for (int column = 0; column < width; ++column) {
      const int left = first(column, width, screen.Width());
      const int right = end(column, width, screen.Width());
      std::uint8_t drawn = 0;
      for (int y = top; y < bottom && drawn == 0; ++y) {
        const std::span<const std::uint8_t> pixels =
            screen.Row(y).subspan(static_cast<std::size_t>(left), static_cast<std::size_t>(right - left));
        const auto found = std::find_if(pixels.begin(), pixels.end(), [](std::uint8_t index) { return index != 0; });
        if (found != pixels.end()) drawn = *found;
      }
      *out++ = drawn;
    }
  }
  return shown;
}

std::vector<std::uint32_t> SharpScreen(const Screen& screen, const ShownScreen& shown, int scale) {
  const int width = screen.Width();
  const int rows = shown.RowsAt(scale);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(scale * width) * static_cast<std::size_t>(rows));
  std::vector<std::array<std::uint32_t, 3>> mixed(static_cast<std::size_t>(width));
  auto out = pixels.begin();
  const auto whole = static_cast<std::uint32_t>(shown.ScreenRows());
  for (int row = 0; row < rows; ++row) {
    std::fill(mixed.begin(), mixed.end(), std::array<std::uint32_t, 3>{});
    shown.RowShares(row, rows, [&](int y, int share) {
      const std::span<const std::uint8_t> indices = screen.Row(y);
      for (std::size_t x = 0; x < mixed.size(); ++x) {
        const std::uint32_t rgb = screen.Shown(indices[x]);
        for (int channel = 0; channel < 3; ++channel) {
          mixed[x][static_cast<std::size_t>(channel)] += ((rgb >> (16 - 8 * channel)) & 0xFFU) * static_cast<std::uint32_t>(share);
        }
      }
    });
    for (const std::array<std::uint32_t, 3>& sum : mixed) {
      const auto channel = [&](std::size_t i) { return (sum[i] + whole / 2) / whole; };
      out = std::fill_n(out, scale, 0xFF000000U | channel(0) << 16 | channel(1) << 8 | channel(2));
    }
  }
  return pixels;
}

}  // namespace platform
