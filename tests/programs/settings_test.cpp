#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/process.hpp"
#include "worldwin/graphics_settings.hpp"

namespace {

using platform::Setting;
using testing_support::RunProcess;

// What --help and the README must show of a setting: the variable and each value it takes.
std::vector<std::string> ValueForms(const Setting& setting) {
  if (setting.choices.empty()) return {std::string(setting.value)};
  return {setting.choices.begin(), setting.choices.end()};
}

TEST(Settings, HelpNamesEverySettingWithItsValuesAndDefault) {
  for (const char* program : {BANDPLOT_PATH, SCANPLOT_PATH, FOCIPLOT_PATH}) {
    SCOPED_TRACE(program);
    const testing_support::ProcessResult help = RunProcess({program, {"--help"}, {}});
    ASSERT_EQ(help.exitCode, 0) << help.err;
    for (const Setting& setting : worldwin::kSettings) {
      SCOPED_TRACE(setting.variable);
      const std::size_t line = help.out.find("\n  " + std::string(setting.variable) + "=");
      ASSERT_NE(line, std::string::npos) << help.out;
      const std::string text = help.out.substr(line + 1, help.out.find('\n', line + 1) - line - 1);
      for (const std::string& value : ValueForms(setting)) EXPECT_NE(text.find(value), std::string::npos) << text;
      EXPECT_NE(text.find(setting.meaning), std::string::npos) << text;
      if (!setting.fallback.empty()) {
        EXPECT_NE(text.find("(default " + std::string(setting.fallback) + ")"), std::string::npos) << text;
      }
    }
  }
}

// A value as the README's table sets it. Appended rather than written "`" + text + "`": that
// sum draws a false overlap warning (-Wrestrict) from GCC 12 in an optimised build.
std::string InBackticks(std::string_view text) {
  std::string quoted = "`";
  quoted.append(text).append("`");
  return quoted;
}

struct ReadmeRow {
  std::string variable;
  std::string meaning;
  std::string fallback;
};

// "| a | b | c |": a, b and c.
std::vector<std::string> Cells(const std::string& line) {
  const std::string inside = line.substr(2, line.size() - 4);
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t bar = inside.find(" | ", start);
    cells.push_back(inside.substr(start, bar - start));
    if (bar == std::string::npos) return cells;
    start = bar + 3;
  }
}

// The rows of the README's settings table: | `VARIABLE` | meaning | default |
std::vector<ReadmeRow> ReadmeSettings() {
  std::ifstream readme(std::string(CURVEPLOTS_SOURCE_DIR) + "/README.md");
  std::vector<ReadmeRow> rows;
  bool inSection = false;
  for (std::string line; std::getline(readme, line);) {
    if (line.rfind('#', 0) == 0) inSection = line == "### Settings";
    if (!inSection || line.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(line);
    if (cells.size() != 3) continue;
    rows.push_back({cells[0].substr(1, cells[0].size() - 2), cells[1], cells[2]});
  }
  return rows;
}

TEST(Settings, TheReadmeTableAgreesWithTheSettings) {
  const std::vector<ReadmeRow> rows = ReadmeSettings();
  ASSERT_EQ(rows.size(), worldwin::kSettings.size()) << "one row for each setting";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Setting& setting = worldwin::kSettings[i];
    SCOPED_TRACE(setting.variable);
    EXPECT_EQ(rows[i].variable, setting.variable) << "in the order --help lists them";
    for (const std::string& value : ValueForms(setting)) {
      EXPECT_NE(rows[i].meaning.find(InBackticks(value)), std::string::npos) << rows[i].meaning;
    }
    if (setting.fallback.empty()) {
      EXPECT_EQ(rows[i].fallback.rfind("unset", 0), 0U) << rows[i].fallback;
    } else {
      EXPECT_EQ(rows[i].fallback, InBackticks(setting.fallback));
    }
  }
}

}  // namespace
