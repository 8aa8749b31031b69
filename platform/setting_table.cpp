#include "platform/setting_table.hpp"

#include <algorithm>
#include <vector>

#include "platform/environment.hpp"

namespace platform {

namespace {

std::string Assignment(const Setting& setting) {
  const std::string value = setting.choices.empty() ? std::string(setting.value) : Join(setting.choices, "|");
  return std::string(setting.variable) + "=" + value;
}

}  // namespace

std::optional<std::string> Read(const Setting& setting) {
  std::optional<std::string> value = EnvironmentVariable(std::string(setting.variable));
  if (value && value->empty()) return std::nullopt;
  return value;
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

std::string AlignedLines(std::span<const std::pair<std::string, std::string>> rows) {
  std::size_t width = 0;
  for (const auto& row : rows) width = std::max(width, row.first.size());
  std::string lines;
  for (const auto& [left, right] : rows) lines += "  " + left + std::string(width + 2 - left.size(), ' ') + right + "\n";
  return lines;
}

std::string HelpLines(std::span<const Setting> settings) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const Setting& setting : settings) {
    std::string meaning(setting.meaning);
    if (!setting.fallback.empty()) meaning += " (default " + std::string(setting.fallback) + ")";
    rows.emplace_back(Assignment(setting), meaning);
  }
  return AlignedLines(rows);
}

}  // namespace platform
