#include "platform/quoted.hpp"

namespace platform {

// A backslash is a character of a name here, not a separator: escaped as any other.
std::string QuotedPath(std::string_view path) { return Quoted(path); }

}  // namespace platform
