#pragma once

#include <iosfwd>
#include <string_view>

namespace platform {

// The text console: standard output and input unless redirected.
void WriteLine(std::string_view text);
// Waits for Enter; the line typed is discarded.
void ReadLine();

// Points the console at other streams (nullptr: back to the standard ones).
void RedirectConsole(std::istream* input, std::ostream* output);

}  // namespace platform
