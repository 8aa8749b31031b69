# What every target of the project builds with, carried by one usage target that each one
# links (privately): curveplots::project. It gives
# - the include root (headers are named from the source tree's top: "platform/screen.hpp")
#   and the generated folder, CURVEPLOTS_GENERATED_DIR, where configure-time sources are made;
# - C++20, without compiler extensions;
# - the warnings of the project's own code, CURVEPLOTS_WARNING_FLAGS. A preset (or -D) may
#   choose other flags; whether they are errors is the option CURVEPLOTS_WARNINGS_AS_ERRORS,
#   which each target made from here on follows (COMPILE_WARNING_AS_ERROR).
set(CMAKE_CXX_EXTENSIONS OFF)
set(CURVEPLOTS_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(CURVEPLOTS_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-qual CACHE STRING "The compiler warnings of the project's targets")
add_library(curveplots_project INTERFACE)
add_library(curveplots::project ALIAS curveplots_project)
target_include_directories(curveplots_project INTERFACE ${PROJECT_SOURCE_DIR} ${CURVEPLOTS_GENERATED_DIR})
target_compile_features(curveplots_project INTERFACE cxx_std_20)
target_compile_options(curveplots_project INTERFACE ${CURVEPLOTS_WARNING_FLAGS})
set(CMAKE_COMPILE_WARNING_AS_ERROR ${CURVEPLOTS_WARNINGS_AS_ERRORS})
