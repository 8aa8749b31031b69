# 64-bit Windows with Debian's mingw-w64 compiler (posix threads; long double is the x87
# 80-bit format), run under wine. libpng and GoogleTest come from a target root that
# `tools/install-deps windows` builds from Debian's sources; zlib is Debian's mingw-w64 one.
# Everything is linked statically, so the programs need only the system's DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CURVEPLOTS_TARGET x86_64-w64-mingw32)
set(CMAKE_CXX_COMPILER ${CURVEPLOTS_TARGET}-g++-posix)
set(CMAKE_RC_COMPILER ${CURVEPLOTS_TARGET}-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run)

include(${CMAKE_CURRENT_LIST_DIR}/target-root.cmake)
curveplots_target_root(${CURVEPLOTS_TARGET} windows)
set(CMAKE_FIND_ROOT_PATH ${CURVEPLOTS_TARGET_ROOT}/usr /usr/${CURVEPLOTS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)  # the platform file would pick zlib's import library
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)
