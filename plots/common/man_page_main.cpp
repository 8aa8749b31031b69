// The man page writer of one program, PROGRAM_NAMESPACE::kProgram from PROGRAM_HEADER.
#include PROGRAM_HEADER
#include "plots/common/man_page.hpp"

int main(int argc, char** argv) { return plots::WriteManPage(PROGRAM_NAMESPACE::kProgram, argc, argv); }
