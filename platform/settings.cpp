#include "platform/settings.hpp"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace platform {

Settings ReadSettings() {
  Settings settings;
  if (auto adapter = Read(kAdapterSetting)) settings.adapter = *adapter;
  settings.snapshotPath = Read(kSnapshotSetting);
  const std::string announce = Read(kAnnounceSetting).value_or("0");
  if (std::find(std::begin(kAnnounceValues), std::end(kAnnounceValues), announce) == std::end(kAnnounceValues)) {
    throw std::invalid_argument(Problem(kAnnounceSetting, "unknown value " + Quoted(announce) + " (known: " +
                                                              Join(kAnnounceValues, ", ") + ")"));
  }
  settings.announce = announce == "1";
  return settings;
}

}  // namespace platform
