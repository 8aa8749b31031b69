#pragma once

// Text from outside the program (a setting, a file name, a library's error) as a message shows
// it, so that no such text can move the cursor, colour or retitle the terminal, reverse what
// follows, or start a line of its own. The one routine every message uses for it.

#include <string>
#include <string_view>

namespace platform {

// `text` with the backslash doubled, line feeds and tabs as \n and \t, and as \xHH for each of
// its bytes: other C0 controls and DEL; the C1 controls (U+0080 to U+009F) and the invisible
// direction overrides and isolates (U+202A to U+202E, U+2066 to U+2069) in UTF-8; and every
// byte that is not part of well-formed UTF-8 (a raw 0x9B is a terminal's CSI). Any other
// character, ASCII or not, is kept. "red\x1B[31m\n" gives red\x1B[31m\n, the backslashes
// written out.
std::string Escaped(std::string_view text);

// Escaped, in single quotes: 'red\x1B[31m\n'.
std::string Quoted(std::string_view text);

}  // namespace platform
