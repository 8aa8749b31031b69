# 64-bit Arm, little-endian, no x87 unit: run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CURVEPLOTS_TARGET aarch64-linux-gnu)
set(CURVEPLOTS_MULTIARCH aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
