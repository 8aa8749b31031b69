#include <stdexcept>

#include "platform/devices/snapshot/png_file.hpp"

namespace platform {

void WritePng(const std::string& path, const Screen&, std::uint16_t, std::uint16_t) {
  throw std::runtime_error("cannot write '" + path + "': this build writes no PNG files");
}

}  // namespace platform
