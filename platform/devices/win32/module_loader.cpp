#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/desktop/screenshot.hpp"
#include "platform/devices/display.hpp"
#include "platform/desktop/module_entry.hpp"
#include "platform/windows/system_text.hpp"

namespace platform {

namespace {

[[noreturn]] void Fail(const std::string& reason) { throw Device::Unavailable("cannot open a window: " + reason, HeadlessHint()); }

// <folder of the running program>/../CURVEPLOTS_WINDOW_MODULE, beside the program, in the
// build tree as in an unpacked package, in whatever letters and however long.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) Fail("where this program is: " + SystemReason(GetLastError()));
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // cut short
  }
  const std::filesystem::path program(path);
  return (program.parent_path().parent_path() / CURVEPLOTS_WINDOW_MODULE).make_preferred().wstring();
}

// Loaded once and kept: the device's code must outlive every device it makes.
WindowModuleFactory LoadFactory() {
  static WindowModuleFactory factory = nullptr;
  if (factory != nullptr) return factory;
  const std::wstring path = ModulePath();
  // Its own folder first for what it needs, and never the current folder.
  const HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) Fail("cannot load " + QuotedPath(Narrowed(path)) + ": " + SystemReason(GetLastError()));
  const FARPROC symbol = GetProcAddress(module, kWindowModuleFactory);
  if (symbol == nullptr) {
    FreeLibrary(module);
    Fail(QuotedPath(Narrowed(path)) + " has no " + kWindowModuleFactory);
  }
  factory = reinterpret_cast<WindowModuleFactory>(reinterpret_cast<void*>(symbol));
  return factory;
}

}  // namespace

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::unique_ptr<Device>(LoadFactory()(WindowHost{settings.announce, WriteScreenshot}));
}

}  // namespace platform
