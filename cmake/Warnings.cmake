# The warnings of the project's own code. A preset (or -D) may choose other flags, a target
# takes them by linking curveplots::warnings, and whether they are errors is the option
# CURVEPLOTS_WARNINGS_AS_ERRORS, which each target made from here on follows
# (COMPILE_WARNING_AS_ERROR) unless it says otherwise.
set(CURVEPLOTS_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-qual CACHE STRING "The compiler warnings of the project's targets")
add_library(curveplots_warnings INTERFACE)
add_library(curveplots::warnings ALIAS curveplots_warnings)
target_compile_options(curveplots_warnings INTERFACE ${CURVEPLOTS_WARNING_FLAGS})
set(CMAKE_COMPILE_WARNING_AS_ERROR ${CURVEPLOTS_WARNINGS_AS_ERRORS})
