#pragma once

#include <string>

#include "plots/common/frame.hpp"
#include "tests/support/png_image.hpp"
#include "tests/support/recorded_graphics.hpp"

namespace testing_support {

// One whole run of a program on a recording device, with every world drawing call traced.
struct PlotRun {
  int exitCode = -1;
  std::vector<worldwin::RecordedCall> calls;
  RecordingDevice::Record record;

  Image Picture() const;
};

PlotRun RunRecorded(const plots::PlotProgram& program, const char* adapter = "vga");

// The committed picture of a program, docs/NAME.png.
std::string ExpectedPicture(const std::string& name);

}  // namespace testing_support
