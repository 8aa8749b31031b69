#include <windows.h>

#include <string>

#include "platform/devices/display.hpp"
#include "platform/devices/window/module_entry.hpp"

namespace platform {

namespace {

constexpr const char* kModuleName = "curveplots-window.dll";

[[noreturn]] void Fail(const std::string& reason) { throw Device::Unavailable("cannot open a window: " + reason, HeadlessHint()); }

// Beside the running program, in the build tree as in an unpacked package.
std::string ModulePath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) Fail("where this program is (error " + std::to_string(GetLastError()) + ")");
  std::string program(path, length);
  return program.substr(0, program.find_last_of("\\/") + 1) + kModuleName;
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  const std::string path = ModulePath();
  // Its own folder first for what it needs, and never the current folder.
  const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) Fail("cannot load '" + path + "' (error " + std::to_string(GetLastError()) + ")");
  const FARPROC symbol = GetProcAddress(module, kWindowModuleFactory);
  if (symbol == nullptr) {
    FreeLibrary(module);
    Fail("'" + path + "' has no " + kWindowModuleFactory);
  }
  factory = reinterpret_cast<WindowModuleFactory>(reinterpret_cast<void*>(symbol));
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(settings.announce));
}

}  // namespace platform
