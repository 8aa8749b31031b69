#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/desktop/screenshot.hpp"
#include "platform/devices/display.hpp"
#include "platform/desktop/module_entry.hpp"
#include "platform/module_file.hpp"
#include "platform/quoted.hpp"

namespace platform {

namespace {

// <folder of the running program>/../CURVEPLOTS_WINDOW_MODULE, the same place in the build
// tree and in an install prefix.
std::string ModulePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) throw Device::Unavailable("cannot open a window: where this program is: " + error.message(), HeadlessHint());
  return (program.parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE).string();
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  const std::string path = ModulePath();
  if (const std::string problem = ModuleFileProblem(path); !problem.empty()) throw Device::Unavailable("cannot open a window: cannot load " + QuotedPath(path) + " (" + problem + ")", HeadlessHint());
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    throw Device::Unavailable("cannot open a window: cannot load " + QuotedPath(path) + " (" + Escaped(reason != nullptr ? reason : "?") + ")",
                              HeadlessHint());
  }
  void* symbol = dlsym(module, kWindowModuleFactory);
  if (symbol == nullptr) {
    dlclose(module);
    throw Device::Unavailable("cannot open a window: " + QuotedPath(path) + " has no " + kWindowModuleFactory, HeadlessHint());
  }
  // POSIX guarantees that a function's address from dlsym converts back to its pointer type.
  factory = reinterpret_cast<WindowModuleFactory>(symbol);
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(WindowHost{settings.announce, WriteScreenshot}));
}

}  // namespace platform
