#pragma once

// A program's man page, made at build time from what the program itself knows: its summary,
// the settings it reads (the table --help lists) and the display's own keys.

#include <span>
#include <string>
#include <string_view>

#include "plots/common/frame.hpp"

namespace plots {

struct ManPageFacts {
  std::string_view title;    // NAME's words: "trace the four-focus curve"
  std::string_view version;  // the project's
  std::string_view date;     // of the release, 2026-12-24
  std::span<const std::string_view> others;  // the other programs, for SEE ALSO
};

// The page in roff (man(7)).
std::string ManPage(const PlotProgram& program, const ManPageFacts& facts);

// The writer's main: PROGRAM_man_page OUTPUT TITLE VERSION DATE [OTHER_PROGRAM...].
int WriteManPage(const PlotProgram& program, int argc, char** argv);

}  // namespace plots
