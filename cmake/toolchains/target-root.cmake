# The root a cross build links against: NAME under the folder of the target roots, which is
# CURVEPLOTS_SYSROOT from the environment, or else the one line of the file `sysroot` beside
# this one (tools/install-deps, which makes the roots, reads the same). `tools/install-deps
# GROUP` makes it; sets CURVEPLOTS_TARGET_ROOT.
set(curveplots_sysroot_file ${CMAKE_CURRENT_LIST_DIR}/sysroot)
macro(curveplots_target_root name group)
  if(DEFINED ENV{CURVEPLOTS_SYSROOT})
    set(CURVEPLOTS_TARGET_ROOT $ENV{CURVEPLOTS_SYSROOT}/${name})
  else()
    file(STRINGS ${curveplots_sysroot_file} CURVEPLOTS_TARGET_ROOT LIMIT_COUNT 1)
    string(APPEND CURVEPLOTS_TARGET_ROOT /${name})
  endif()
  if(NOT EXISTS ${CURVEPLOTS_TARGET_ROOT}/usr/include/png.h)
    message(FATAL_ERROR "${CURVEPLOTS_TARGET_ROOT} holds no libraries for ${name}: run tools/install-deps ${group}")
  endif()
endmacro()
