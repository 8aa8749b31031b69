#include "platform/desktop/window_pixels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <utility>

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

std::vector<std::uint32_t> SmoothScreen(const Screen& screen, int width, int height) {
  using Mix = std::array<std::uint32_t, 3>;
  const int screenWidth = screen.Width();
  const int screenRows = screen.Height();
  // Which screen columns each window column covers, and how much: the same for every row.
  std::vector<std::pair<int, int>> columnShares;
  std::vector<std::size_t> columnStart(static_cast<std::size_t>(width) + 1);
  for (int column = 0; column < width; ++column) {
    columnStart[static_cast<std::size_t>(column)] = columnShares.size();
    Shares(column, width, screenWidth, [&](int x, int share) { columnShares.emplace_back(x, share); });
  }
  columnStart.back() = columnShares.size();
  std::array<std::uint32_t, 16> colours{};
  for (std::uint8_t i = 0; i < colours.size(); ++i) colours[i] = screen.Shown(i);

  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::vector<Mix> rowMix(static_cast<std::size_t>(screenWidth));
  const auto whole = static_cast<std::uint32_t>(screenWidth) * static_cast<std::uint32_t>(screenRows);
  auto out = pixels.begin();
  for (int row = 0; row < height; ++row) {
    std::fill(rowMix.begin(), rowMix.end(), Mix{});
    Shares(row, height, screenRows, [&](int y, int share) {
      const std::span<const std::uint8_t> indices = screen.Row(y);
      for (std::size_t x = 0; x < rowMix.size(); ++x) {
        const std::uint32_t rgb = colours[indices[x] & 15U];
        for (std::size_t channel = 0; channel < 3; ++channel) {
          rowMix[x][channel] += ((rgb >> (16 - 8 * channel)) & 0xFFU) * static_cast<std::uint32_t>(share);
        }
      }
    });
    for (int column = 0; column < width; ++column) {
      Mix sum{};
      for (std::size_t i = columnStart[static_cast<std::size_t>(column)]; i < columnStart[static_cast<std::size_t>(column) + 1]; ++i) {
        const auto [x, share] = columnShares[i];
        for (std::size_t channel = 0; channel < 3; ++channel) {
          sum[channel] += rowMix[static_cast<std::size_t>(x)][channel] * static_cast<std::uint32_t>(share);
        }
      }
      const auto channel = [&](std::size_t i) { return (sum[i] + whole / 2) / whole; };
      *out++ = 0xFF000000U | channel(0) << 16 | channel(1) << 8 | channel(2);
    }
  }
  return pixels;
}

}  // namespace platform
