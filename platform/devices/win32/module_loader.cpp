#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/desktop/screenshot.hpp"
#include "platform/devices/display.hpp"
#include "platform/desktop/module_entry.hpp"
#include "platform/quoted.hpp"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& reason) { throw Device::Unavailable("cannot open a window: " + reason, HeadlessHint()); }

// <folder of the running program>/../CURVEPLOTS_WINDOW_MODULE, beside the program, in the
// build tree as in an unpacked package.
std::string ModulePath() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) Fail("where this program is (error " + std::to_string(GetLastError()) + ")");
  const std::filesystem::path program(std::string(path, length));
  return (program.parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE).make_preferred().string();
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  const std::string path = ModulePath();
  // Its own folder first for what it needs, and never the current folder.
  const HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) Fail("cannot load " + Quoted(path) + " (error " + std::to_string(GetLastError()) + ")");
  const FARPROC symbol = GetProcAddress(module, kWindowModuleFactory);
  if (symbol == nullptr) {
    FreeLibrary(module);
    Fail(Quoted(path) + " has no " + kWindowModuleFactory);
  }
  factory = reinterpret_cast<WindowModuleFactory>(reinterpret_cast<void*>(symbol));
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(WindowHost{settings.announce, WriteScreenshot}));
}

}  // namespace platform
