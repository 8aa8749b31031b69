#include "platform/devices/snapshot/snapshot_device.hpp"

#include <stdexcept>

#include "platform/png/png_file.hpp"
#include "platform/settings.hpp"

namespace platform {

void SnapshotDevice::Open(const Screen& screen, const Adapter& adapter) {
  try {
    file_ = std::make_unique<OutputFile>(path_);
  } catch (const std::runtime_error& refused) {
    throw Unavailable(Problem(kSnapshotSetting, refused.what()));
  }
  screen_ = &screen;
  adapter_ = adapter;
  keyboard_.emplace();
}

void SnapshotDevice::Close() {
  keyboard_.reset();
  WritePng(*file_, *screen_, adapter_.xAspect, adapter_.yAspect);
}

}  // namespace platform
