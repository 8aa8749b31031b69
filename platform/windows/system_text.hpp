#pragma once

// Text between the program and the system: the program's is UTF-8 (messages, settings, the
// trace), the system's calls take and give UTF-16.

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

std::wstring Widened(std::string_view text);
std::string Narrowed(std::wstring_view text);

// The system's words for an error, in its language, without the closing full stop and line
// break: "The system cannot find the path specified". "error N" when it has none.
std::string SystemReason(DWORD error);

// A path as a message shows it: quoted as any value is, but with its folder separators, the
// backslashes, written once ('C:\Users\x.png').
std::string QuotedPath(std::string_view path);

}  // namespace platform
