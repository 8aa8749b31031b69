#pragma once

#include <optional>
#include <string>

namespace platform {

// The platform's settings, from the environment:
//   BGI_ADAPTER   the adapter that detection finds: vga (the default), ega or ibm8514
//   BGI_SNAPSHOT  FILE.png: draw in memory and write the screen there when graphics close,
//                 instead of opening a window
//   BGI_ANNOUNCE  1: say on stderr when the window first shows the screen (for scripts)
// An empty value counts as unset.
struct Settings {
  std::string adapter = "vga";
  std::optional<std::string> snapshotPath;
  bool announce = false;
};

Settings ReadSettings();

}  // namespace platform
