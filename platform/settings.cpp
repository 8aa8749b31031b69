#include "platform/settings.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace platform {

Settings ReadSettings() {
  Settings settings;
  if (auto adapter = Read(kAdapterSetting)) settings.adapter = *adapter;
  settings.snapshotPath = Read(kSnapshotSetting);
  settings.animationPath = Read(kAnimationSetting);
  const std::string announce = Read(kAnnounceSetting).value_or("0");
  if (std::find(std::begin(kAnnounceValues), std::end(kAnnounceValues), announce) == std::end(kAnnounceValues)) {
    throw std::invalid_argument(Problem(kAnnounceSetting, "unknown value " + Quoted(announce) + " (known: " +
                                                              Join(kAnnounceValues, ", ") + ")"));
  }
  settings.announce = announce == "1";
  if (const auto pace = Read(kPaceSetting)) {
    settings.pace = ParsePace(*pace);
    if (!settings.pace) {
      throw std::invalid_argument(Problem(kPaceSetting, "unknown value " + Quoted(*pace) +
                                                            " (known: instant, a time of 1s to 60m such as 10s or 2m, xt, at, 386)"));
    }
  }
  return settings;
}

}  // namespace platform
