#include "platform/pictures_folder.hpp"

#include <cstdlib>
#include <fstream>
#include <string>

namespace platform {

namespace {

std::filesystem::path Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path();
}

// XDG_PICTURES_DIR="$HOME/Pictures" in the user's user-dirs.dirs, if it says so.
std::filesystem::path FromUserDirs(const std::filesystem::path& home) {
  std::filesystem::path config = Variable("XDG_CONFIG_HOME");
  if (config.empty() || config.is_relative()) config = home / ".config";
  std::ifstream dirs(config / "user-dirs.dirs");
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(dirs, line);) {
    if (!line.starts_with(key) || !line.ends_with('"')) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME/")) return home / value.substr(6);
    if (value.starts_with('/')) return value;
  }
  return {};
}

}  // namespace

std::filesystem::path PicturesFolder() {
  const std::filesystem::path home = Variable("HOME");
  if (home.empty()) return {};
  std::filesystem::path pictures = FromUserDirs(home);
  return pictures.empty() ? home / "Pictures" : pictures;
}

}  // namespace platform
