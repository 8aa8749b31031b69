#pragma once

#include <string>

namespace platform {

// Why the file at `path` (UTF-8) cannot be a module to load, told before the system's loader
// sees it: a loader maps what the file's headers say, and a file shorter than they say ends
// the program (SIGBUS) where the mapping runs past its end; a FIFO would keep it waiting.
// Empty for a regular file that holds all its headers say it has.
std::string ModuleFileProblem(const std::string& path);

}  // namespace platform
