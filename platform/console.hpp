#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text console: standard output and input unless redirected. Each line written is flushed.
void WriteLine(std::string_view text);
// Waits for Enter; the line typed is discarded.
void ReadLine();

// Points the console at text in memory: lines are read from the front of `typed` (taken from
// it) and written to the end of `written`; nullptr: back to standard input and output. Plain
// C streams, not iostreams: the page's code would carry every locale facet for these lines.
void RedirectConsole(std::string* typed, std::string* written);

}  // namespace platform
