#include <type_traits>

#include "platform/devices/win32/win32_window_device.hpp"
#include "platform/desktop/module_entry.hpp"

extern "C" [[gnu::dllexport]] platform::Device* curveplots_make_window_device(const platform::WindowHost& host) {
  return new platform::Win32WindowDevice(host);
}

// The loader finds the factory by name; a change to its type must show here at compile time.
static_assert(std::is_same_v<decltype(&curveplots_make_window_device), platform::WindowModuleFactory>);
