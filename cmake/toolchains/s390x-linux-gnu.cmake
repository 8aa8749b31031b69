# IBM Z, big-endian: run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CURVEPLOTS_TARGET s390x-linux-gnu)
set(CURVEPLOTS_MULTIARCH s390x-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
