#pragma once

// A setting from the environment, described once: reading it, the messages about a bad value
// and the lines of --help are all made from its row. Each layer keeps the rows it reads.

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/quoted.hpp"  // what every message about a value uses

namespace platform {

struct Setting {
  std::string_view variable;                  // the environment variable
  std::string_view value;                     // the form of its value in --help, unless `choices`
  std::span<const std::string_view> choices;  // the values it takes, when they are a fixed list
  std::string_view meaning;                   // one line for --help
  std::string_view fallback;                  // the value when unset; empty: none
};

// The variable's value; an empty one counts as unset.
std::optional<std::string> Read(const Setting& setting);

// "BGI_ADAPTER: " + problem, the start of every message about a bad value.
std::string Problem(const Setting& setting, std::string_view problem);

// "vga, ega, ibm8514"
std::string Join(std::span<const std::string_view> words, std::string_view separator);

// One line each, "  VARIABLE=VALUE  meaning (default FALLBACK)", the meanings aligned.
std::string HelpLines(std::span<const Setting> settings);

// One line each, "  LEFT  RIGHT", the right-hand texts aligned.
std::string AlignedLines(std::span<const std::pair<std::string, std::string>> rows);

// Rows of two layers as one table.
template <std::size_t N, std::size_t M>
constexpr std::array<Setting, N + M> Concat(const std::array<Setting, N>& first, const std::array<Setting, M>& second) {
  std::array<Setting, N + M> rows{};
  for (std::size_t i = 0; i < N; ++i) rows[i] = first[i];
  for (std::size_t i = 0; i < M; ++i) rows[N + i] = second[i];
  return rows;
}

}  // namespace platform
