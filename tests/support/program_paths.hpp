#pragma once

// The programs as a test that starts them knows them: by name and by the path its build gave
// it (curveplots_program_test).

namespace testing_support {

struct ProgramPath {
  const char* name;
  const char* path;
};

inline constexpr ProgramPath kProgramPaths[] = {
    {"bandplot", BANDPLOT_PATH}, {"scanplot", SCANPLOT_PATH}, {"fociplot", FOCIPLOT_PATH}};

}  // namespace testing_support
