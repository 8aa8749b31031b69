#include "platform/devices/snapshot/snapshot_device.hpp"

#include "platform/devices/snapshot/png_file.hpp"
#include "platform/replaced_file.hpp"
#include "platform/settings.hpp"

namespace platform {

void SnapshotDevice::Open(const Screen& screen, const Adapter& adapter) {
  // Refuse a place the file cannot go before anything is drawn, not after.
  const std::string refusal = WhyUnwritable(path_);
  if (!refusal.empty()) throw Unavailable(Problem(kSnapshotSetting, "cannot write '" + path_ + "': " + refusal));
  screen_ = &screen;
  adapter_ = adapter;
  keyboard_.emplace();
}

void SnapshotDevice::Close() {
  keyboard_.reset();
  WritePng(path_, *screen_, adapter_.xAspect, adapter_.yAspect);
}

}  // namespace platform
