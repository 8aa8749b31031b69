#include "platform/settings.hpp"

namespace platform {

Settings ReadSettings() {
  Settings settings;
  if (auto adapter = Read(kAdapterSetting)) settings.adapter = *adapter;
  settings.snapshotPath = Read(kSnapshotSetting);
  const auto announce = Read(kAnnounceSetting);
  settings.announce = announce && *announce != "0";
  return settings;
}

}  // namespace platform
