#include "platform/adapter.hpp"

#include <algorithm>
#include <cctype>

namespace platform {

std::optional<Adapter> FindAdapter(std::string_view name) {
  const auto sameLetters = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  for (const Adapter& adapter : kAdapters) {
    if (std::equal(adapter.name.begin(), adapter.name.end(), name.begin(), name.end(), sameLetters)) return adapter;
  }
  return std::nullopt;
}

}  // namespace platform
