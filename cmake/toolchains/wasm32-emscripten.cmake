# WebAssembly for the page, with Debian's emscripten. zlib and libpng (the screen's PNG file,
# as the native programs write it) come from a target root that `tools/install-deps web`
# builds from Debian's sources.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(CURVEPLOTS_TARGET_ROOT /opt/curveplots/sysroot/wasm32-emscripten)
if(NOT EXISTS ${CURVEPLOTS_TARGET_ROOT}/usr/include/png.h)
  message(FATAL_ERROR "${CURVEPLOTS_TARGET_ROOT} holds no libraries for the page: run tools/install-deps web")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${CURVEPLOTS_TARGET_ROOT}/usr)
