#include <dlfcn.h>
#include <unistd.h>

#include <string>

#include "platform/display_device.hpp"
#include "platform/window_module.hpp"

namespace platform {

namespace {

constexpr const char* kHint = "to render headless instead, set BGI_SNAPSHOT=FILE.png";

// <folder of the running program>/../lib/curveplots/, the same place in the build tree and in
// an install prefix.
std::string ModulePath() {
  std::string program(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= program.size()) {
    throw Device::Unavailable("cannot open a window: the program's own location is unknown", kHint);
  }
  program.resize(static_cast<std::size_t>(length));
  return program.substr(0, program.find_last_of('/')) + "/../lib/curveplots/curveplots-window.so";
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  const std::string path = ModulePath();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = dlerror();
    throw Device::Unavailable("cannot open a window: cannot load '" + path + "' (" + (reason != nullptr ? reason : "?") + ")",
                              kHint);
  }
  void* symbol = dlsym(module, kWindowModuleFactory);
  if (symbol == nullptr) {
    dlclose(module);
    throw Device::Unavailable("cannot open a window: '" + path + "' has no " + kWindowModuleFactory, kHint);
  }
  // POSIX guarantees that a function's address from dlsym converts back to its pointer type.
  factory = reinterpret_cast<WindowModuleFactory>(symbol);
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(settings.announce));
}

}  // namespace platform
