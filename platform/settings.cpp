#include "platform/settings.hpp"

#include <cstdlib>
#include <string_view>

namespace platform {

namespace {

std::optional<std::string> Variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

Settings ReadSettings() {
  Settings settings;
  if (auto adapter = Variable("BGI_ADAPTER")) settings.adapter = *adapter;
  settings.snapshotPath = Variable("BGI_SNAPSHOT");
  const auto announce = Variable("BGI_ANNOUNCE");
  settings.announce = announce && *announce != "0";
  return settings;
}

}  // namespace platform
