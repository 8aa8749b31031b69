#include "platform/desktop/screenshot.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/desktop/window_controls.hpp"
#include "platform/png/png_file.hpp"

namespace platform {

namespace {

// Claims the first free name by creating it (empty, exclusively), so no other writer can
// take it meanwhile and nothing that was there is replaced.
std::string ClaimName(const Adapter& adapter) {
  for (unsigned n = 1;; ++n) {
    const std::string name = std::string(ProgramName()) + "-" + std::string(adapter.name) + "-" + std::to_string(n) + ".png";
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd >= 0) {
      close(fd);
      return name;
    }
    if (errno != EEXIST) throw std::runtime_error("cannot write '" + name + "': " + std::strerror(errno));
  }
}

}  // namespace

std::string WriteScreenshot(const Screen& screen, const Adapter& adapter) {
  std::string name;
  try {
    name = ClaimName(adapter);
    OutputFile file(name);  // replaces the empty file it claimed once the PNG is whole
    WritePng(file, screen, adapter.xAspect, adapter.yAspect);
  } catch (const std::runtime_error& failure) {
    if (!name.empty()) unlink(name.c_str());
    return std::string("bgi: screen not written: ") + failure.what();
  }
  return "bgi: screen written to " + name;
}

}  // namespace platform
