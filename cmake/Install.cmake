# What `cmake --install` puts under the prefix, and the Debian package made of it: the
# programs in bin/, the window module (where there is one) in lib/curveplots/ where they look
# for it, a man page each made from its --help, and the README with its pictures.
set(curveplots_programs bandplot scanplot fociplot)
install(TARGETS ${curveplots_programs} RUNTIME DESTINATION bin)
if(TARGET curveplots_window)
  install(TARGETS curveplots_window LIBRARY DESTINATION lib/curveplots)
endif()

# The pages are made by running the programs, so only where they run.
if(NOT CMAKE_CROSSCOMPILING)
  foreach(program ${curveplots_programs})
    set(page ${PROJECT_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
              -DOUTPUT=${page} -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
      DEPENDS ${program} ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
      COMMENT "Writing the man page of ${program}"
      VERBATIM)
    add_custom_target(${program}_man ALL DEPENDS ${page})
    install(FILES ${page} DESTINATION share/man/man1)
  endforeach()
endif()

install(FILES README.md DESTINATION share/doc/curveplots)
install(FILES docs/bandplot.png docs/scanplot.png docs/fociplot.png DESTINATION share/doc/curveplots/docs)

set(CPACK_PACKAGE_NAME curveplots)
set(CPACK_PACKAGE_VENDOR "curveplots")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "bandplot, scanplot and fociplot each trace one implicit curve f(x, y) = 0 on a 16-colour screen, computing in the 6-byte reals and 80-bit extended arithmetic of their 16-bit originals, so that the picture is the same pixel for pixel on every CPU. They draw in a window, or headless to a PNG file (BGI_SNAPSHOT=FILE.png).")
set(CPACK_PACKAGE_CONTACT "curveplots maintainers <curveplots@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY curveplots)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
