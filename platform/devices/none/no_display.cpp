#include "platform/display.hpp"

namespace platform {

std::unique_ptr<Device> MakeDisplayDevice(const Settings&) {
  throw Device::Unavailable("no display: this build has no window (it was built headless-only)",
                            HeadlessHint());
}

std::span<const DisplayKey> DisplayKeys() { return {}; }

}  // namespace platform
