#pragma once

// What the system does to load a module of code while the program runs (dlopen on POSIX,
// LoadLibrary on Windows).

#include <filesystem>
#include <stdexcept>
#include <string>

namespace platform {

// The running program's file, however long and in whatever letters. Throws
// std::runtime_error, "where this program is: REASON", where the system cannot say.
std::filesystem::path RunningProgram();

// The path as messages show it, quoted.
std::string ShownPath(const std::filesystem::path& path);

// Loads the module and keeps it loaded for good: its function `name`. Throws
// std::runtime_error, "cannot load 'PATH' (REASON)" or "'PATH' has no NAME".
void* ModuleFunction(const std::filesystem::path& path, const char* name);

}  // namespace platform
