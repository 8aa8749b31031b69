# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the Debian package's Depends, as
# dpkg-shlibdeps finds them for the programs and the window module. CPack's own run of it
# (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would take the module, a shared object under usr/lib/, for a
# public library and call ldconfig from maintainer scripts; it is private, opened by path.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
include(${CPACK_CURVEPLOTS_SHIPPED_BINARIES})  # sets shipped_binaries
set(work ${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/shlibdeps)
file(REMOVE_RECURSE ${work})
file(WRITE ${work}/debian/control "")  # dpkg-shlibdeps wants to be run from a source tree
execute_process(COMMAND dpkg-shlibdeps -O ${shipped_binaries}
                WORKING_DIRECTORY ${work} OUTPUT_VARIABLE substvars ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT substvars MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies of ${shipped_binaries}: ${error}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
file(REMOVE_RECURSE ${work})
