# 32-bit x86, where doubles live in x87 registers and there is no 128-bit integer. An x86-64
# machine runs its programs natively.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CURVEPLOTS_TARGET i686-linux-gnu)
set(CURVEPLOTS_MULTIARCH i386-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
