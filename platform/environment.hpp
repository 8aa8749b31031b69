#pragma once

#include <optional>
#include <string>

namespace platform {

// An environment variable's value as the program's text: the bytes as they are on a POSIX
// system, UTF-8 from the system's UTF-16 on Windows. nullopt when it is not set.
std::optional<std::string> EnvironmentVariable(const std::string& name);

}  // namespace platform
