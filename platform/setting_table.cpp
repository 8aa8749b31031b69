#include "platform/setting_table.hpp"

#include <algorithm>
#include <cstdlib>
#include <vector>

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

std::string Quoted(std::string_view value) {
  std::string quoted = "'";
  const auto hex = [&quoted](unsigned char byte) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    quoted += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
  };
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte == '\\') {
      quoted += "\\\\";
    } else if (byte == '\n') {
      quoted += "\\n";
    } else if (byte == '\t') {
      quoted += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      hex(byte);
    } else if (byte == 0xC2 && i + 1 < value.size() && (static_cast<unsigned char>(value[i + 1]) & 0xE0) == 0x80) {
      hex(byte);  // a C1 control in UTF-8, U+0080 to U+009F
      hex(static_cast<unsigned char>(value[++i]));
    } else {
      quoted += value[i];
    }
  }
  return quoted + "'";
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
