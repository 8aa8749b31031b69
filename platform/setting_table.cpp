#include "platform/setting_table.hpp"

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

std::string Assignment(const Setting& setting) {
  const std::string value = setting.choices.empty() ? std::string(setting.value) : Join(setting.choices, "|");
  return std::string(setting.variable) + "=" + value;
}

}  // namespace

std::optional<std::string> Read(const Setting& setting) {
  const char* value = std::getenv(std::string(setting.variable).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

std::string Problem(const Setting& setting, std::string_view problem) {
  return std::string(setting.variable) + ": " + std::string(problem);
}

std::string Join(std::span<const std::string_view> words, std::string_view separator) {
  std::string joined;
  for (const std::string_view word : words) {
    if (!joined.empty()) joined += separator;
    joined += word;
  }
  return joined;
}

std::string HelpLines(std::span<const Setting> settings) {
  std::size_t width = 0;
  for (const Setting& setting : settings) width = std::max(width, Assignment(setting).size());
  std::string lines;
  for (const Setting& setting : settings) {
    std::string assignment = Assignment(setting);
    assignment.resize(width + 2, ' ');
    lines += "  " + assignment + std::string(setting.meaning);
    if (!setting.fallback.empty()) lines += " (default " + std::string(setting.fallback) + ")";
    lines += "\n";
  }
  return lines;
}

}  // namespace platform
