#include "platform/settings.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace platform {

namespace {

// One of the setting's choices, `unset` when it is not set.
std::string Choice(const Setting& setting, std::string_view unset) {
  const std::string value = Read(setting).value_or(std::string(unset));
  if (std::find(setting.choices.begin(), setting.choices.end(), value) == setting.choices.end()) {
    throw std::invalid_argument(Problem(setting, "unknown value " + Quoted(value) + " (known: " + Join(setting.choices, ", ") + ")"));
  }
  return value;
}

}  // namespace

Settings ReadSettings() {
  Settings settings;
  if (auto adapter = Read(kAdapterSetting)) settings.adapter = *adapter;
  settings.snapshotPath = Read(kSnapshotSetting);
  settings.animationPath = Read(kAnimationSetting);
  settings.announce = Choice(kAnnounceSetting, "0") == "1";
  settings.wholeScale = Choice(kScaleSetting, kScaleSetting.fallback) == "whole";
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
