#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

// A path from UTF-8 text, as the build's paths and the tests' own are written, on every system
// (a Windows program's C library would read the bytes in another code page).
inline std::filesystem::path Utf8Path(const std::string& path) { return std::filesystem::path(std::u8string(path.begin(), path.end())); }

}  // namespace testing_support
