#include "platform/display_device.hpp"
#include "platform/window_device.hpp"

namespace platform {

std::unique_ptr<Device> MakeDisplayDevice(const Settings& settings) {
  return std::make_unique<WindowDevice>(settings.announce);
}

}  // namespace platform
