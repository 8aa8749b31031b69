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

// The first is found when nothing else is asked for. The rows are platform/adapters.json's,
// which the page's list of adapters is made from too.
inline constexpr Adapter kAdapters[] = {
#include "platform/adapter_rows.inc"
};

inline constexpr auto kAdapterNames = [] {
  std::array<std::string_view, std::size(kAdapters)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kAdapters[i].name;
  return names;
}();

// Case-insensitive.
std::optional<Adapter> FindAdapter(std::string_view name);

}  // namespace platform
