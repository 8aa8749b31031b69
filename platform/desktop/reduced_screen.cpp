#include "platform/desktop/reduced_screen.hpp"

#include <algorithm>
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

}  // namespace platform
