#pragma once

// How long a drawing takes to watch (BGI_PACE): at once, over a chosen time, or about as long
// as on a PC of the programs' day. The time follows the program's work (work_clock.hpp).

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/setting_table.hpp"

namespace platform {

// The PCs a pace can take after, in the order of the setting's values and of their estimates.
enum class PeriodPc : std::uint8_t { Xt, At, I386 };
inline constexpr std::size_t kPeriodPcs = 3;

struct Pace {
  enum class Kind : std::uint8_t { Instant, Lasting, AsOn };
  Kind kind = Kind::Instant;
  std::chrono::milliseconds lasting{0};  // Lasting: the whole drawing's time
  PeriodPc pc = PeriodPc::Xt;            // AsOn: the PC whose time it takes

  static constexpr Pace Instant() { return {}; }
  static constexpr Pace Lasting(std::chrono::milliseconds time) { return {Kind::Lasting, time, PeriodPc::Xt}; }
  static constexpr Pace AsOn(PeriodPc pc) { return {Kind::AsOn, std::chrono::milliseconds{0}, pc}; }
  friend bool operator==(const Pace&, const Pace&) = default;
};

inline constexpr Setting kPaceSetting{
    "BGI_PACE", "PACE", {},
    "how long the drawing takes to watch: instant, a time such as 10s or 2m, or about as long as on a PC "
    "with its coprocessor, xt (8088), at (80286) or 386 (80386); a headless run never waits",
    "10s"};

// The pace a drawing takes where none is set, and the animation's where the pace is instant.
inline constexpr Pace kWatchedPace = Pace::Lasting(std::chrono::seconds(10));

// The pace `text` names: "instant", a whole number of seconds or minutes ("10s", "2m", at
// most an hour), or a PC ("xt", "at", "386"); nothing for anything else.
std::optional<Pace> ParsePace(std::string_view text);

// The time a pace gives the whole drawing, knowing how long the program's work would have
// taken on each PC.
std::chrono::milliseconds PaceTime(const Pace& pace, const std::array<std::chrono::milliseconds, kPeriodPcs>& onPcs);

}  // namespace platform
