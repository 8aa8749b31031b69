#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// A display adapter that detection can find, with its graphics mode's metrics.
struct Adapter {
  std::string_view name;
  std::int16_t driver;  // the driver number and graphics mode InitGraph reports
  std::int16_t mode;
  std::uint16_t maxX;
  std::uint16_t maxY;
  std::uint16_t xAspect;  // pixel width : pixel height = xAspect : yAspect
  std::uint16_t yAspect;
};

inline constexpr Adapter kAdapters[] = {
    {"vga", 9, 2, 639, 479, 10000, 10000},
    {"ega", 3, 1, 639, 349, 7750, 10000},
    {"ibm8514", 6, 1, 1023, 767, 10000, 10000},
};

// Case-insensitive.
std::optional<Adapter> FindAdapter(std::string_view name);
std::optional<Adapter> FindAdapter(std::int16_t driver);
// "vga, ega, ibm8514"
const char* KnownAdapterNames();

}  // namespace platform
