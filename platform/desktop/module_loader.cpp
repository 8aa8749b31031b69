#include <filesystem>
#include <stdexcept>

#include "platform/desktop/module_entry.hpp"
#include "platform/desktop/screenshot.hpp"
#include "platform/display.hpp"
#include "platform/loaded_module.hpp"

namespace platform {

namespace {

// <folder of the running program>/../CURVEPLOTS_WINDOW_MODULE, the same place in the build
// tree and in an install prefix; or the module's file beside the program, where a user
// copied the two.
std::filesystem::path ModulePath() {
  const std::filesystem::path folder = RunningProgram().parent_path();
  const std::filesystem::path beside = folder / std::filesystem::path(CURVEPLOTS_WINDOW_MODULE).filename();
  const std::filesystem::path installed = (folder.parent_path() / CURVEPLOTS_WINDOW_MODULE).make_preferred();
  std::error_code error;
  return !std::filesystem::exists(installed, error) && std::filesystem::exists(beside, error) ? beside : installed;
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  try {
    // A function's address from the system converts back to its pointer type.
    factory = reinterpret_cast<WindowModuleFactory>(ModuleFunction(ModulePath(), kWindowModuleFactory));
  } catch (const std::runtime_error& failure) {
    throw Device::Unavailable(std::string("cannot open a window: ") + failure.what(), HeadlessHint());
  }
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(WindowHost{settings.announce, settings.wholeScale, WriteScreenshot}));
}

}  // namespace platform
