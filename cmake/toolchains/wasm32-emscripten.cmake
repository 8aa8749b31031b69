# WebAssembly for the page, with Debian's emscripten. zlib and libpng (the screen's PNG file,
# as the native programs write it) come from a target root that `tools/install-deps web`
# builds from Debian's sources.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

include(${CMAKE_CURRENT_LIST_DIR}/target-root.cmake)
curveplots_target_root(wasm32-emscripten web)
list(APPEND CMAKE_FIND_ROOT_PATH ${CURVEPLOTS_TARGET_ROOT}/usr)
