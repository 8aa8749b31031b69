#include "platform/desktop/screenshot.hpp"

#include <stdexcept>

#include "platform/desktop/window_controls.hpp"
#include "platform/png/png_file.hpp"

namespace platform {

std::string WriteScreenshot(const Screen& screen, const Adapter& adapter) {
  // Written whole under a temporary name, then given the first free name: the name is never
  // opened, so whatever another user puts there meanwhile is neither written nor replaced.
  const auto nameFor = [&adapter](unsigned n) {
    return std::string(ProgramName()) + "-" + std::string(adapter.name) + "-" + std::to_string(n) + ".png";
  };
  try {
    OutputFile file{OutputFile::NewFile(nameFor)};
    WritePng(file, screen, adapter.xAspect, adapter.yAspect);
    return "bgi: screen written to " + file.Path();
  } catch (const std::runtime_error& failure) {
    return std::string("bgi: screen not written: ") + failure.what();
  }
}

}  // namespace platform
