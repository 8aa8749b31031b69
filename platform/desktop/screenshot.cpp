#include "platform/desktop/screenshot.hpp"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/desktop/window_controls.hpp"
#include "platform/pictures_folder.hpp"
#include "platform/png/png_file.hpp"
#include "platform/settings.hpp"

namespace platform {

namespace {

// BGI_SCREENSHOTS, or curveplots in the user's Pictures folder, made where it is missing.
std::filesystem::path ScreenshotFolder() {
  if (const std::optional<std::string> chosen = Read(kScreenshotsSetting)) return *chosen;
  const std::filesystem::path pictures = PicturesFolder();
  if (pictures.empty()) throw std::runtime_error("no Pictures folder (set " + std::string(kScreenshotsSetting.variable) + "=FOLDER)");
  const std::filesystem::path folder = pictures / "curveplots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw std::runtime_error("cannot make " + QuotedPath(folder.string()) + ": " + error.message());
  return folder;
}

// The path with the user's home folder as ~, as a title has room for it.
std::string Shown(const std::string& path) {
  const char* home = std::getenv("HOME");
  const std::string prefix = home != nullptr && *home != '\0' ? std::filesystem::path(home).string() + "/" : "";
  return !prefix.empty() && path.starts_with(prefix) ? "~/" + path.substr(prefix.size()) : path;
}

}  // namespace

std::string WriteScreenshot(const Screen& screen, const Adapter& adapter) {
  try {
    const std::filesystem::path folder = ScreenshotFolder();
    // Written whole under a temporary name, then given the first free name: the name is never
    // opened, so whatever another user puts there meanwhile is neither written nor replaced.
    const auto nameFor = [&adapter, &folder](unsigned n) {
      return (folder / (std::string(ProgramName()) + "-" + std::string(adapter.name) + "-" + std::to_string(n) + ".png")).string();
    };
    OutputFile file{OutputFile::NewFile(nameFor)};
    WritePng(file, screen, adapter.xAspect, adapter.yAspect);
    return "screen written to " + Shown(file.Path());
  } catch (const std::runtime_error& failure) {
    return std::string("screen not written: ") + failure.what();
  }
}

}  // namespace platform
