#pragma once

#include <string>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

// Writes the screen, as a snapshot is written, to a new file PROGRAM-ADAPTER-N.png in the
// folder BGI_SCREENSHOTS names, else in curveplots in the user's Pictures folder: the lowest
// N that no file has; a file already there is never replaced. Returns the line telling the
// user where the screen went ("screen written to ~/Pictures/curveplots/fociplot-vga-1.png")
// or why it could not go there.
std::string WriteScreenshot(const Screen& screen, const Adapter& adapter);

}  // namespace platform
