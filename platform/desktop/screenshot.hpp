#pragma once

#include <string>

#include "platform/adapter.hpp"
#include "platform/screen.hpp"

namespace platform {

// Writes the screen, as a snapshot is written, to a new file PROGRAM-ADAPTER-N.png in the
// current folder: the lowest N that no file has; a file already there is never replaced.
// Returns the line telling the user where the screen went or why it could not go there.
std::string WriteScreenshot(const Screen& screen, const Adapter& adapter);

}  // namespace platform
