#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A display adapter that detection can find, with its graphics mode's metrics.
struct Adapter {
  std::string_view name;
  std::uint16_t maxX;
  std::uint16_t maxY;
  std::uint16_t xAspect;  // pixel width : pixel height = xAspect : yAspect
  std::uint16_t yAspect;
};

// The first is found when nothing else is asked for.
inline constexpr Adapter kAdapters[] = {
    {"vga", 639, 479, 10000, 10000},
    {"ega", 639, 349, 7750, 10000},
    {"ibm8514", 1023, 767, 10000, 10000},
};

inline constexpr auto kAdapterNames = [] {
  std::array<std::string_view, std::size(kAdapters)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAdapters[i].name;
  return names;
}();

// Case-insensitive.
std::optional<Adapter> FindAdapter(std::string_view name);

}  // namespace platform
