#include "platform/desktop/module_entry.hpp"

#include <type_traits>

#include "platform/desktop/window_core.hpp"
#include "platform/desktop/window_system.hpp"

#if defined(_WIN32)
#define CURVEPLOTS_EXPORTED __declspec(dllexport)
#else
#define CURVEPLOTS_EXPORTED [[gnu::visibility("default")]]
#endif

extern "C" CURVEPLOTS_EXPORTED platform::Device* CURVEPLOTS_WINDOW_FACTORY(const platform::WindowHost& host) {
  return new platform::WindowCore(host, platform::MakeWindowSystem());
}

// The loader finds the factory by name; a change to its type must show here at compile time.
static_assert(std::is_same_v<decltype(&CURVEPLOTS_WINDOW_FACTORY), platform::WindowModuleFactory>);
