#include "platform/devices/snapshot/snapshot_device.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/devices/snapshot/png_file.hpp"
#include "platform/settings.hpp"

namespace platform {

void SnapshotDevice::Open(const Screen& screen, const Adapter& adapter) {
  // Refuse a place the file cannot go before anything is drawn, not after.
  const std::size_t slash = path_.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash == 0 ? 1 : slash);
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw Unavailable(Problem(kSnapshotSetting, "cannot write '" + path_ + "': " + std::strerror(errno)));
  }
  screen_ = &screen;
  adapter_ = adapter;
  keyboard_.emplace();
}

void SnapshotDevice::Close() {
  keyboard_.reset();
  WritePng(path_, *screen_, adapter_.xAspect, adapter_.yAspect);
}

}  // namespace platform
