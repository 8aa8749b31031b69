# A cross build with Debian's cross compiler for CURVEPLOTS_TARGET (its GNU triplet) against
# a target root holding the libraries the project links (libpng, zlib, GoogleTest), unpacked
# from Debian's packages for CURVEPLOTS_TARGET_ARCH by `tools/install-deps cross`. Everything
# is linked statically, so that the programs and tests run under qemu-user (or natively) with
# no shared libraries of the target installed. Included by the toolchain file of each target.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${CURVEPLOTS_TARGET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${CURVEPLOTS_MULTIARCH})

include(${CMAKE_CURRENT_LIST_DIR}/target-root.cmake)
curveplots_target_root(${CURVEPLOTS_MULTIARCH} cross)
set(CMAKE_FIND_ROOT_PATH ${CURVEPLOTS_TARGET_ROOT} /usr/${CURVEPLOTS_TARGET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CURVEPLOTS_LINKED_STATICALLY ON)  # for the tests that look at the libraries a run maps
