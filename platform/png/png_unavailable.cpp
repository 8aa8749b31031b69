#include <stdexcept>

#include "platform/png/png_file.hpp"

namespace platform {

void WritePng(OutputFile& file, const Screen&, std::uint16_t, std::uint16_t) {
  throw std::runtime_error("cannot write '" + file.Path() + "': this build writes no PNG files");
}

}  // namespace platform
