#pragma once

#include <filesystem>

namespace platform {

// The user's own folder for pictures, as the system names it; empty where it cannot say.
std::filesystem::path PicturesFolder();

}  // namespace platform
