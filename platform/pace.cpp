#include "platform/pace.hpp"

#include <charconv>

namespace platform {

namespace {

constexpr std::string_view kPcNames[kPeriodPcs] = {"xt", "at", "386"};
constexpr std::chrono::milliseconds kLongestPace = std::chrono::hours(1);

}  // namespace

std::optional<Pace> ParsePace(std::string_view text) {
  if (text == "instant") return Pace::Instant();
  for (std::size_t pc = 0; pc < kPeriodPcs; ++pc) {
    if (text == kPcNames[pc]) return Pace::AsOn(static_cast<PeriodPc>(pc));
  }
  if (text.size() < 2) return std::nullopt;
  const char unit = text.back();
  const std::string_view digits = text.substr(0, text.size() - 1);
  std::uint32_t count = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  if (error != std::errc() || end != digits.data() + digits.size() || count == 0 || count > 3600) return std::nullopt;
  std::chrono::milliseconds time{0};
  if (unit == 's') {
    time = std::chrono::seconds(count);
  } else if (unit == 'm') {
    time = std::chrono::minutes(count);
  } else {
    return std::nullopt;
  }
  if (time > kLongestPace) return std::nullopt;
  return Pace::Lasting(time);
}

std::chrono::milliseconds PaceTime(const Pace& pace, const std::array<std::chrono::milliseconds, kPeriodPcs>& onPcs) {
  switch (pace.kind) {
    case Pace::Kind::Instant:
      return std::chrono::milliseconds{0};
    case Pace::Kind::Lasting:
      return pace.lasting;
    case Pace::Kind::AsOn:
      return onPcs[static_cast<std::size_t>(pace.pc)];
  }
  return std::chrono::milliseconds{0};
}

}  // namespace platform
